#pragma once
// Splitting a DOS file name into its parts. "\" and "/" both separate parts.
// A drive prefix ("C:") is dropped: there are no drives here, so "C:\PAF\x"
// names "/PAF/x" and "C:x" names "x" in the current directory.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct DosName {
  bool absolute = false;             // began with a separator (after any drive)
  std::vector<std::string> parts;    // directories, then the file name; no empty parts
  // Why the name cannot name a file (no file name, a name ending in a
  // separator, a character DOS never allowed in a name); empty when it can.
  std::string problem;
};

DosName splitDosName(std::string_view name);

// Whether a part of a name is one of the DOS devices (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, CLOCK$), with or without an extension, in any case:
// such a name reaches the device, never a file.
bool isDosDeviceName(std::string_view part);

// Upper-cases a..z only, as DOS compared names.
std::string dosUpper(std::string_view text);

// The parts upper-cased and joined by "/", leading separator dropped: one text
// for every spelling of a name, in a file system whose current directory is its
// root.
std::string foldedDosName(std::string_view name);

}  // namespace dos
