#include "dos/posix_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "dos/dos_name.h"

namespace dos {

namespace {

std::string joinPath(const std::string& directory, const std::string& entry) {
  return directory == "/" ? "/" + entry : directory + "/" + entry;
}

// The entry of `directory` that `part` names: itself when it exists as typed,
// else the entry equal to it in DOS upper case (the first in byte order, should
// several differ only in case). Nothing when there is none.
std::optional<std::string> findEntry(const std::string& directory, const std::string& part,
                                     const std::string& name, FileOp op) {
  struct stat status;
  if (::lstat(joinPath(directory, part).c_str(), &status) == 0) return part;
  if (errno != ENOENT) throw posixFailure(op, name, errno);
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  const std::string wanted = dosUpper(part);
  std::optional<std::string> match;
  while (const dirent* entry = ::readdir(listing)) {
    std::string entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (dosUpper(entryName) == wanted && (!match || entryName < *match)) match = entryName;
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
  return {joinPath(directory, entry.value_or(last)), entry.has_value()};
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

}  // namespace dos
