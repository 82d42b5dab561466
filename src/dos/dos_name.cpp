/*
 * Splits DOS paths into parts and folds them to one spelling for comparison. splitDosName keeps
 * the parts it found even when it also sets a problem, and foldedDosName uses those parts without
 * looking at the problem.
 */
#include "dos/dos_name.h"

namespace dos {

namespace {

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters that no DOS file or directory name could hold: control
// characters, the wildcards, redirection and quoting, and a colon after the
// drive.
bool refusedInName(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed, and count as
  // control characters.
  return static_cast<unsigned char>(c) < 32 || std::string_view("\"*?<>|:").find(c) != std::string_view::npos;
}

}  // namespace

DosName splitDosName(std::string_view name) {
  DosName result;
  // The drive goes first, so C:\A is absolute and C:A is not.
  if (name.size() >= 2 && name[1] == ':' && isDriveLetter(name[0])) name.remove_prefix(2);
  result.absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) result.parts.push_back(part);
      part.clear();
    } else {
      if (refusedInName(c)) result.problem = "invalid character in file name";
      part.push_back(c);
    }
  }
  if (!part.empty()) result.parts.push_back(part);
  bool endsInSeparator = !name.empty() && (name.back() == '\\' || name.back() == '/');
  if ((result.parts.empty() || endsInSeparator) && result.problem.empty()) result.problem = "no file name";
  return result;
}

bool isDosDeviceName(std::string_view part) {
  // The extension does not matter: con.txt is CON.
  std::string base = dosUpper(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CLOCK$") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

std::string dosUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Both c:\docs\\a.txt and docs/a.txt give DOCS/A.TXT.
std::string foldedDosName(std::string_view name) {
  std::string joined;
  for (const std::string& part : splitDosName(name).parts) {
    if (!joined.empty()) joined += '/';
    joined += dosUpper(part);
  }
  return joined;
}

}  // namespace dos
