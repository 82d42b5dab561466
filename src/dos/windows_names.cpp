/*
 * Turns names as the user typed them into UTF-16 paths for Win32, and Win32 error codes into
 * failures with plain wording. A name is first split and checked by the DOS rules and its parts
 * are held against the device names; only then is it converted part by part and, when relative,
 * put behind the current directory. Failures of both kinds carry the name as typed, not the
 * converted path.
 */
#include "dos/windows_names.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "dos/dos_name.h"

namespace dos {

namespace {

void appendUtf16(std::wstring& text, char32_t character) {
  if (character < 0x10000) {
    text.push_back(static_cast<wchar_t>(character));
    return;
  }
  // Past 16 bits a character takes a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D
  // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
  character -= 0x10000;
  text.push_back(static_cast<wchar_t>(0xD800 + (character >> 10)));
  text.push_back(static_cast<wchar_t>(0xDC00 + (character & 0x3FF)));
}

// One part of a name: in UTF-8 when it is UTF-8 with letters above ASCII (a
// name from a list of texts, in the system's spelling), which the bytes of
// code page 437 as a name types them hardly ever are; in those bytes otherwise.
void appendPart(std::wstring& text, std::string_view part) {
  const bool upperHalf = std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (upperHalf && console::cp437::isWellFormedUtf8(part)) {
    // With no output buffer this call only counts the UTF-16 units; the second one fills a string
    // of just that size. As the source length is given, no closing zero is counted.
    const int units = MultiByteToWideChar(CP_UTF8, 0, part.data(), static_cast<int>(part.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, part.data(), static_cast<int>(part.size()), wide.data(), units);
    text += wide;
    return;
  }
  for (char byte : part) appendUtf16(text, console::cp437::toUnicode(static_cast<unsigned char>(byte)));
}

std::wstring fromCodePage437(const std::string& bytes) {
  std::wstring text;
  std::size_t start = 0;
  // Runs one step past the last byte so that the last part is added too: "A/B" gives "A", a
  // backslash, then "B". An empty part adds nothing, so a leading or doubled separator stays.
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    if (at < bytes.size() && bytes[at] != '/' && bytes[at] != '\\') continue;
    appendPart(text, std::string_view(bytes).substr(start, at - start));
    if (at < bytes.size()) text.push_back(L'\\');
    start = at + 1;
  }
  return text;
}

bool hasDrive(const std::string& name) { return name.size() >= 2 && name[1] == ':'; }
bool startsAtRoot(const std::string& name) { return !name.empty() && (name[0] == '\\' || name[0] == '/'); }

}  // namespace

std::wstring windowsPath(const std::string& currentDirectory, const std::string& name, FileOp op) {
  DosName dosName = splitDosName(name);
  if (!dosName.problem.empty()) throw Failure(op, name, dosName.problem);
  for (const std::string& part : dosName.parts)
    if (isDosDeviceName(part)) throw Failure(op, name, "a device, not a file");
  std::wstring path = fromCodePage437(name);
  // "C:DATA" counts as having a drive although it has no root, so it too goes to Windows without
  // the current directory.
  if (currentDirectory.empty() || hasDrive(name) || startsAtRoot(name)) return path;
  return fromCodePage437(currentDirectory) + L"\\" + path;
}

Failure windowsFailure(FileOp op, const std::string& name, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return Failure(op, name, "file not found");
    case ERROR_PATH_NOT_FOUND: return Failure(op, name, "path not found");
    case ERROR_ACCESS_DENIED: return Failure(op, name, "access denied");
    // The same three codes that heldByAnother counts as a passing hold; only they carry
    // Cause::InUse.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING: return Failure(op, name, "the file is in use", Cause::InUse);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return Failure(op, name, "bad file name");
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY: return Failure(op, name, "drive not ready");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Failure(op, name, "disk full");
    case ERROR_WRITE_PROTECT: return Failure(op, name, "write-protected");
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Failure(op, name, "file exists");
    default: return Failure(op, name, "Windows error " + std::to_string(error));
  }
}

}  // namespace dos
