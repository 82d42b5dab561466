#include "dos/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/posix_names.h"
#include "dos/posix_open_files.h"

namespace dos {

namespace {

int accessFlags(Access access) { return access == Access::Read ? O_RDONLY : O_RDWR; }

void writeAll(int descriptor, std::string_view content, const std::string& name) {
  while (!content.empty()) {
    ssize_t put = ::write(descriptor, content.data(), content.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw posixFailure(FileOp::Write, name, put < 0 ? errno : EIO);
    content.remove_prefix(static_cast<std::size_t>(put));
  }
}

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int descriptor) : descriptor_(descriptor) {}
  ~PosixFileLock() override { ::close(descriptor_); }  // closing the descriptor frees the lock
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int descriptor_;
};

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// How many times a file is removed and made again when another program keeps
// making it in between.
constexpr int kReplaceTries = 20;

}  // namespace

std::optional<OpenedFile> PosixFileSystem::openKnown(const std::string& name, int flags, Opener open) {
  auto known = places_.find(name);
  if (known == places_.end()) return std::nullopt;
  OpenedFile file = open(known->second, flags);
  if (file.descriptor >= 0) return file;
  places_.erase(known);  // gone or changed: a fresh lookup says what is there now
  return std::nullopt;
}

std::optional<OpenedFile> PosixFileSystem::openLookedUp(const std::string& name, int flags) {
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Open);
  if (!found.found) return std::nullopt;
  OpenedFile file = openRegularFile(found.path, flags);
  if (file.descriptor < 0 && errno == ENOENT) return std::nullopt;  // a link to nothing
  if (file.descriptor < 0) throw posixFailure(FileOp::Open, name, errno);
  places_[name] = found.path;  // kept only where a regular file opened
  return file;
}

OpenedFile PosixFileSystem::openExisting(const std::string& name, Access access) {
  if (std::optional<OpenedFile> file = openKnown(name, accessFlags(access))) return *file;
  if (std::optional<OpenedFile> file = openLookedUp(name, accessFlags(access))) return *file;
  throw posixFailure(FileOp::Open, name, ENOENT);
}

std::unique_ptr<RecordFile> PosixFileSystem::openRecords(const std::string& name, std::size_t recordLength,
                                                         Access access) {
  return makePosixRecordFile(openExisting(name, access), name, recordLength);
}

std::optional<std::uint64_t> PosixFileSystem::probeLength(const std::string& name, Access access) {
  std::optional<OpenedFile> opened = openKnown(name, accessFlags(access));
  if (!opened) opened = openLookedUp(name, accessFlags(access));
  if (!opened) return std::nullopt;
  auto file = makePosixRecordFile(*opened, name, 1);
  std::uint64_t length = file->length();
  file->close();
  return length;
}

std::unique_ptr<TextFile> PosixFileSystem::openText(const std::string& name) {
  // A kept place was a regular file when this program found or made it.
  if (std::optional<OpenedFile> file = openKnown(name, O_RDONLY, openKnownText)) return makePosixTextFile(*file, name);
  return makePosixTextFile(openExisting(name, Access::Read), name);
}

PosixFileSystem::Created PosixFileSystem::createReplacing(const std::string& name) {
  // Where this name was made or found last, as a rule by this program's own
  // earlier pass that removed it since: made there again, without reading the
  // directory. Anything else there, and every failure, takes a fresh lookup.
  if (auto known = places_.find(name); known != places_.end()) {
    int descriptor = ::open(known->second.c_str(), kCreateFlags, 0644);
    if (descriptor >= 0) return {descriptor, known->second};
    places_.erase(known);
  }
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Create);
  // Another program (a second copy of this one at work in the same folder)
  // may make the name anew between its removal and its making here: that
  // file is replaced in turn.
  for (int tries = 1;; ++tries) {
    if (found.found && ::unlink(found.path.c_str()) != 0 && errno != ENOENT)
      throw posixFailure(FileOp::Create, name, errno);
    int descriptor = ::open(found.path.c_str(), kCreateFlags, 0644);
    if (descriptor >= 0) return {descriptor, found.path};
    if (errno != EEXIST || tries == kReplaceTries) throw posixFailure(FileOp::Create, name, errno);
    found.found = true;
  }
}

void PosixFileSystem::writeWhole(const Created& file, std::string_view content, const std::string& name) {
  try {
    writeAll(file.descriptor, content, name);
    // What an old file held past the new content goes; a file is never cut
    // to nothing before it is written, which on ext4 makes its close wait for
    // the disk (a file replaced by truncating it is written out at its close).
    if (file.heldBefore > content.size() && ::ftruncate(file.descriptor, static_cast<off_t>(content.size())) != 0)
      throw posixFailure(FileOp::Write, name, errno);
  } catch (const Failure&) {
    ::close(file.descriptor);
    ::unlink(file.path.c_str());  // half a file would read back as a wrong one
    throw;
  }
  if (::close(file.descriptor) != 0 && errno != EINTR) {
    int error = errno;
    ::unlink(file.path.c_str());
    throw posixFailure(FileOp::Close, name, error);
  }
  places_[name] = file.path;
}

void PosixFileSystem::replaceFile(const std::string& name, std::string_view content) {
  writeWhole(createReplacing(name), content, name);
}

std::optional<PosixFileSystem::Created> PosixFileSystem::openInPlace(const std::string& name) {
  std::string path;
  if (auto known = places_.find(name); known != places_.end()) {
    path = known->second;
  } else {
    PosixName found = findPosixName(currentDirectory_, name, FileOp::Create);
    if (!found.found) return std::nullopt;
    path = found.path;
  }
  // Not followed when it is a link; a pipe or a device does not hold the open.
  int descriptor = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  FileStatus info;
  bool ownFile = fileStatus(descriptor, info) == 0 && S_ISREG(info.mode) && info.links == 1 && (info.mode & S_IWUSR) != 0;
  if (!ownFile) {
    ::close(descriptor);
    return std::nullopt;
  }
  return Created{descriptor, path, info.size};
}

void PosixFileSystem::rewriteFile(const std::string& name, std::string_view content) {
  if (std::optional<Created> file = openInPlace(name)) return writeWhole(*file, content, name);
  replaceFile(name, content);
}

std::string PosixFileSystem::shownName(const std::string& name) const {
  // A folder typed with its own closing "/" gets a "\\" as well: one shows.
  std::string shown;
  for (char c : name) {
    if (c == '\\') c = '/';
    if (c == '/' && !shown.empty() && shown.back() == '/') continue;
    shown += c;
  }
  return systemSpelling(shown);
}

void PosixFileSystem::appendFile(const std::string& name, std::string_view content) {
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Create);
  int descriptor = ::open(found.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (descriptor < 0 && errno == ELOOP) throw Failure(FileOp::Write, name, "it is a symbolic link, which is never followed");
  if (descriptor < 0 && errno == EISDIR) throw Failure(FileOp::Write, name, "it is a directory");
  if (descriptor < 0) throw posixFailure(FileOp::Open, name, errno);
  try {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) throw posixFailure(FileOp::Open, name, errno);
    if (!S_ISREG(info.st_mode)) throw Failure(FileOp::Write, name, "it is no regular file");
    if (info.st_nlink != 1)
      throw Failure(FileOp::Write, name, "it has another name (a hard link)");
    writeAll(descriptor, content, name);
    if (::fdatasync(descriptor) != 0) throw posixFailure(FileOp::Flush, name, errno);
  } catch (const Failure&) {
    ::close(descriptor);
    throw;
  }
  if (::close(descriptor) != 0 && errno != EINTR) throw posixFailure(FileOp::Close, name, errno);
}

void PosixFileSystem::remove(const std::string& name) {
  if (auto known = places_.find(name); known != places_.end()) {
    if (::unlink(known->second.c_str()) == 0) return;  // the place is kept for the next replaceFile
    places_.erase(known);
  }
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Remove);
  if (!found.found) throw posixFailure(FileOp::Remove, name, ENOENT);
  if (::unlink(found.path.c_str()) != 0) throw posixFailure(FileOp::Remove, name, errno);
  places_[name] = found.path;
}

std::string PosixFileSystem::workingDirectory() {
  if (!currentDirectory_.empty() && currentDirectory_.front() == '/') return currentDirectory_;
  std::string path(4096, '\0');
  if (::getcwd(path.data(), path.size()) == nullptr) return currentDirectory_;
  path.resize(std::char_traits<char>::length(path.c_str()));
  if (!currentDirectory_.empty()) path += "/" + currentDirectory_;
  return path;
}

namespace {

class PosixDirectoryLock : public FileLock {
 public:
  explicit PosixDirectoryLock(int descriptor) : descriptor_(descriptor) {}
  ~PosixDirectoryLock() override { ::flock(descriptor_, LOCK_UN); }
  PosixDirectoryLock(const PosixDirectoryLock&) = delete;
  PosixDirectoryLock& operator=(const PosixDirectoryLock&) = delete;

 private:
  int descriptor_;  // the file system's, which stays open
};

}  // namespace

PosixFileSystem::Descriptor& PosixFileSystem::Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (number >= 0) ::close(number);
    number = std::exchange(other.number, kNotTried);
  }
  return *this;
}

PosixFileSystem::Descriptor::~Descriptor() {
  if (number >= 0) ::close(number);
}

std::unique_ptr<FileLock> PosixFileSystem::tryLockWorkingDirectory() {
  int& folder = workingDirectory_.number;
  if (folder == Descriptor::kNotTried)
    folder = ::open(currentDirectory_.empty() ? "." : currentDirectory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return std::make_unique<FileLock>();
  while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return nullptr;
    return std::make_unique<FileLock>();  // a file system without such locks
  }
  return std::make_unique<PosixDirectoryLock>(folder);
}

// Opened for writing where it may be written: on NFS a whole-file lock is a
// byte-range write lock, which a descriptor open only to read cannot take. A
// file nobody may write here is locked through a descriptor to read it.
int PosixFileSystem::openToLock(const std::string& name) {
  try {
    return openExisting(name, Access::ReadWrite).descriptor;
  } catch (const Failure& failure) {
    if (failure.cause != Cause::AccessDenied) throw;
  }
  return openExisting(name, Access::Read).descriptor;
}

std::unique_ptr<FileLock> PosixFileSystem::tryLock(const std::string& name) {
  int descriptor = openToLock(name);
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    if (error == EINTR) continue;
    ::close(descriptor);
    if (error == EWOULDBLOCK) return nullptr;
    throw posixFailure(FileOp::Lock, name, error);
  }
  return std::make_unique<PosixFileLock>(descriptor);
}

}  // namespace dos
