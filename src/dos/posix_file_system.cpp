#include "dos/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "dos/posix_names.h"
#include "dos/posix_open_files.h"

namespace dos {

namespace {

int accessFlags(Access access) { return access == Access::ReadWrite ? O_RDWR : O_RDONLY; }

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

}  // namespace

int PosixFileSystem::openExisting(const std::string& name, Access access) {
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Open);
  if (!found.found) throw posixFailure(FileOp::Open, name, ENOENT);
  int descriptor = openRegularFile(found.path, accessFlags(access));
  if (descriptor < 0) throw posixFailure(FileOp::Open, name, errno);
  return descriptor;
}

std::unique_ptr<RecordFile> PosixFileSystem::openRecords(const std::string& name, std::size_t recordLength,
                                                         Access access) {
  return makePosixRecordFile(openExisting(name, access), name, recordLength);
}

std::optional<std::uint64_t> PosixFileSystem::probeLength(const std::string& name, Access access) {
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Open);
  if (!found.found) return std::nullopt;
  int descriptor = openRegularFile(found.path, accessFlags(access));
  if (descriptor < 0 && errno == ENOENT) return std::nullopt;  // a link to nothing
  if (descriptor < 0) throw posixFailure(FileOp::Open, name, errno);
  auto file = makePosixRecordFile(descriptor, name, 1);
  std::uint64_t length = file->length();
  file->close();
  return length;
}

std::unique_ptr<TextFile> PosixFileSystem::openText(const std::string& name) {
  return makePosixTextFile(openExisting(name, Access::Read), name);
}

void PosixFileSystem::replaceFile(const std::string& name, std::string_view content) {
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Create);
  if (found.found && ::unlink(found.path.c_str()) != 0 && errno != ENOENT)
    throw posixFailure(FileOp::Create, name, errno);
  int descriptor = ::open(found.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) throw posixFailure(FileOp::Create, name, errno);
  try {
    writeAll(descriptor, content, name);
  } catch (const Failure&) {
    ::close(descriptor);
    ::unlink(found.path.c_str());  // half a file would read back as a wrong one
    throw;
  }
  if (::close(descriptor) != 0 && errno != EINTR) {
    int error = errno;
    ::unlink(found.path.c_str());
    throw posixFailure(FileOp::Close, name, error);
  }
}

void PosixFileSystem::remove(const std::string& name) {
  PosixName found = findPosixName(currentDirectory_, name, FileOp::Remove);
  if (!found.found) throw posixFailure(FileOp::Remove, name, ENOENT);
  if (::unlink(found.path.c_str()) != 0) throw posixFailure(FileOp::Remove, name, errno);
}

std::unique_ptr<FileLock> PosixFileSystem::tryLock(const std::string& name) {
  int descriptor = openExisting(name, Access::Read);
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
