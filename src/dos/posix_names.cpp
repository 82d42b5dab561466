#include "dos/posix_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "dos/dos_name.h"

namespace dos {

namespace {

bool hasUpperHalf(const std::string& part) {
  return std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// How the system may spell a typed part: the UTF-8 spelling of its letters
// above ASCII first, then its raw bytes; plain ASCII has one spelling.
std::vector<std::string> spellings(const std::string& part) {
  if (!hasUpperHalf(part)) return {part};
  return {console::cp437::upperHalfToUtf8(part), part};
}

std::string joinPath(const std::string& directory, const std::string& entry) {
  // "x", not "./x": the same file, one step fewer for the system's walk of the path.
  if (directory == ".") return entry;
  return directory == "/" ? "/" + entry : directory + "/" + entry;
}

// A name part as DOS compares it: as the code page 437 bytes it is typed in
// (a name in UTF-8, the system's or the command line's, as those bytes),
// letters in capitals, an accented letter as its capital where there is one.
std::string comparisonForm(std::string_view part) {
  std::string folded = dosUpper(console::cp437::upperHalfFromUtf8(part).value_or(std::string(part)));
  for (char& c : folded) c = static_cast<char>(console::cp437::capitalOf(static_cast<unsigned char>(c)));
  return folded;
}

// Of two entries that both match: the one in the system's UTF-8 spelling, then
// the first in byte order.
bool before(const std::string& entry, const std::string& other) {
  bool utf8 = console::cp437::isWellFormedUtf8(entry), otherUtf8 = console::cp437::isWellFormedUtf8(other);
  return utf8 != otherUtf8 ? utf8 : entry < other;
}

// The entry of `directory` that `part` (typed in code page 437) names: itself
// when it exists as typed, in its UTF-8 spelling first, then as the raw
// bytes; else the entry equal to it in DOS upper case (should several differ
// only in case, as `before` orders them). Nothing when there is none.
std::optional<std::string> findEntry(const std::string& directory, const std::string& part,
                                     const std::string& name, FileOp op) {
  for (const std::string& spelling : spellings(part)) {
    struct stat status;
    if (::lstat(joinPath(directory, spelling).c_str(), &status) == 0) return spelling;
    if (errno != ENOENT) throw posixFailure(op, name, errno);
  }
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  const std::string wanted = comparisonForm(part);
  std::optional<std::string> match;
  while (const dirent* entry = ::readdir(listing)) {
    std::string entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (comparisonForm(entryName) == wanted && (!match || before(entryName, *match))) match = entryName;
  }
  ::closedir(listing);
  return match;
}

}  // namespace

PosixName findPosixName(const std::string& currentDirectory, const std::string& name, FileOp op) {
  DosName dosName = splitDosName(name);
  if (!dosName.problem.empty()) throw Failure(op, name, dosName.problem);
  std::string directory = dosName.absolute ? "/" : currentDirectory.empty() ? "." : currentDirectory;
  for (std::size_t i = 0; i + 1 < dosName.parts.size(); ++i) {
    std::optional<std::string> entry = findEntry(directory, dosName.parts[i], name, op);
    if (!entry) throw Failure(op, name, "path not found");
    directory = joinPath(directory, *entry);
    struct stat status;
    if (::stat(directory.c_str(), &status) != 0) throw posixFailure(op, name, errno);
    if (!S_ISDIR(status.st_mode)) throw posixFailure(op, name, ENOTDIR);
  }
  const std::string& last = dosName.parts.back();
  std::optional<std::string> entry = findEntry(directory, last, name, op);
  return {joinPath(directory, entry.value_or(systemSpelling(last))), entry.has_value()};
}

namespace {
Cause causeOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Cause::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return Cause::AccessDenied;
    case ENOENT:
    case ENOTDIR: return Cause::NotFound;
    case EISDIR:
    case EINVAL: return Cause::NotAFile;  // openRegularFile refuses a pipe or device so
    case EIO: return Cause::DeviceError;
    default: return Cause::Unknown;
  }
}
}  // namespace

Failure posixFailure(FileOp op, const std::string& name, int error) {
  return Failure(op, name, std::strerror(error), causeOf(error));
}

std::string systemSpelling(const std::string& name) {
  return console::cp437::isWellFormedUtf8(name) ? name : console::cp437::upperHalfToUtf8(name);
}

}  // namespace dos
