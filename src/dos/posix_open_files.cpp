#include "dos/posix_open_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "dos/posix_names.h"

namespace dos {

namespace {

// Non-blocking, so that a pipe named like a data file cannot hang the
// program; for the regular file it must be, the flag changes nothing and
// stays.
int openWithoutWaiting(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace

int fileStatus(int descriptor, FileStatus& status) {
#ifdef STATX_TYPE
  struct statx look {};
  if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_SIZE, &look) == 0) {
    status = {look.stx_mode, look.stx_nlink, look.stx_size};
    return 0;
  }
  // Refused (a kernel without it, or a container's filter of system calls,
  // which may answer EPERM): fstat says the same, and its failure is the
  // one that counts.
#endif
  struct stat old {};
  if (::fstat(descriptor, &old) != 0) return errno;
  status = {static_cast<unsigned>(old.st_mode), static_cast<std::uint64_t>(old.st_nlink), static_cast<std::uint64_t>(old.st_size)};
  return 0;
}

OpenedFile openKnownText(const std::string& path, int flags) { return {openWithoutWaiting(path, flags), std::nullopt}; }

OpenedFile openRegularFile(const std::string& path, int flags) {
  int descriptor = openWithoutWaiting(path, flags);
  if (descriptor < 0) return {};
  // fstat, the lighter call: these files are written only at a commit, after
  // many looks, so the fine-grained time of their next write comes once.
  struct stat status;
  int error = 0;
  if (::fstat(descriptor, &status) != 0) error = errno;
  else if (S_ISDIR(status.st_mode)) error = EISDIR;
  else if (!S_ISREG(status.st_mode)) error = EINVAL;
  if (error != 0) {
    ::close(descriptor);
    errno = error;
    return {};
  }
  return {descriptor, static_cast<std::uint64_t>(status.st_size)};
}

namespace {

// One open descriptor and the name it was opened by.
class PosixDescriptor {
 public:
  PosixDescriptor(OpenedFile file, std::string name)
      : descriptor_(file.descriptor), length_(file.length), name_(std::move(name)) {}
  ~PosixDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  PosixDescriptor(const PosixDescriptor&) = delete;
  PosixDescriptor& operator=(const PosixDescriptor&) = delete;

  const std::string& name() const { return name_; }

  int use(FileOp op) const {
    if (descriptor_ < 0) throw Failure(op, name_, "file is closed");
    return descriptor_;
  }

  std::uint64_t length() {
    int descriptor = use(FileOp::Length);
    if (length_) return *length_;
    struct stat status;
    if (::fstat(descriptor, &status) != 0) throw posixFailure(FileOp::Length, name_, errno);
    length_ = static_cast<std::uint64_t>(status.st_size);
    return *length_;
  }

  // After a write or a cut the length is looked at again.
  void changed() { length_.reset(); }

  // Closing twice is no failure; a failing close is (the data may be lost).
  void close() {
    if (descriptor_ < 0) return;
    int result = ::close(descriptor_);
    descriptor_ = -1;
    if (result != 0 && errno != EINTR) throw posixFailure(FileOp::Close, name_, errno);
  }

 private:
  int descriptor_;
  std::optional<std::uint64_t> length_;
  std::string name_;
};

// The byte offset of record n, refused when below 1 or beyond any file.
off_t recordOffset(std::int64_t record, std::size_t recordLength, FileOp op, const std::string& name) {
  if (record < 1) throw Failure(op, name, "record number below 1");
  const auto index = static_cast<std::uint64_t>(record - 1);
  const auto limit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (recordLength != 0 && index > (limit - recordLength) / recordLength)
    throw Failure(op, name, "record number too large");
  return static_cast<off_t>(index * recordLength);
}

class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(OpenedFile file, std::string name, std::size_t recordLength)
      : file_(file, std::move(name)), recordLength_(recordLength) {}

  std::size_t recordLength() const override { return recordLength_; }

  Bytes read(std::int64_t record) override { return readRun(record, 1); }

  Bytes readRun(std::int64_t first, std::size_t count) override {
    Bytes bytes;
    readRunInto(first, count, bytes);
    return bytes;
  }

  void readRunInto(std::int64_t first, std::size_t count, Bytes& bytes) override {
    int descriptor = file_.use(FileOp::Read);
    off_t offset = recordOffset(first, recordLength_, FileOp::Read, file_.name());
    const std::size_t size = runSize(count, FileOp::Read);
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
      ssize_t got = ::pread(descriptor, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw posixFailure(FileOp::Read, file_.name(), errno);
      if (got == 0) break;  // the end of the file: the rest reads as zeros
      done += static_cast<std::size_t>(got);
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), 0);
  }

  void write(std::int64_t record, const Bytes& bytes) override { writeAt(record, bytes, bytes.size() == recordLength_); }

  void writeRun(std::int64_t first, const Bytes& bytes) override {
    writeAt(first, bytes, recordLength_ != 0 && bytes.size() % recordLength_ == 0);
  }

  std::uint64_t length() override { return file_.length(); }

  void truncate(std::uint64_t length) override {
    int descriptor = file_.use(FileOp::Write);
    if (length >= file_.length()) return;
    file_.changed();
    while (::ftruncate(descriptor, static_cast<off_t>(length)) != 0)
      if (errno != EINTR) throw posixFailure(FileOp::Write, file_.name(), errno);
  }

  void flush() override {
    if (::fdatasync(file_.use(FileOp::Flush)) != 0) throw posixFailure(FileOp::Flush, file_.name(), errno);
  }

  void close() override { file_.close(); }

 private:
  // One pwrite of whole records unless the system splits it.
  void writeAt(std::int64_t first, const Bytes& bytes, bool wholeRecords) {
    int descriptor = file_.use(FileOp::Write);
    off_t offset = recordOffset(first, recordLength_, FileOp::Write, file_.name());
    if (!wholeRecords) throw Failure(FileOp::Write, file_.name(), "wrong record length");
    file_.changed();
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) throw posixFailure(FileOp::Write, file_.name(), put < 0 ? errno : EIO);
      done += static_cast<std::size_t>(put);
    }
  }

  // The bytes of `count` records, refused when no file could hold them.
  std::size_t runSize(std::size_t count, FileOp op) const {
    if (recordLength_ != 0 && count > static_cast<std::size_t>(std::numeric_limits<ssize_t>::max()) / recordLength_)
      throw Failure(op, file_.name(), "record number too large");
    return count * recordLength_;
  }

  PosixDescriptor file_;
  std::size_t recordLength_;
};

class PosixTextFile : public BufferedTextFile {
 public:
  PosixTextFile(OpenedFile file, std::string name) : file_(file, std::move(name)) {}

  std::uint64_t length() override { return file_.length(); }
  Status status() override {
    struct stat status;
    if (::fstat(file_.use(FileOp::Length), &status) != 0) throw posixFailure(FileOp::Length, file_.name(), errno);
    std::int64_t changed = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return {S_ISREG(status.st_mode), static_cast<std::uint64_t>(status.st_size), changed};
  }
  void close() override { file_.close(); }

 protected:
  std::size_t fill(char* buffer, std::size_t size) override {
    int descriptor = file_.use(FileOp::ReadLine);
    while (true) {
      ssize_t got = ::read(descriptor, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw posixFailure(FileOp::ReadLine, file_.name(), errno);
    }
  }

 private:
  PosixDescriptor file_;
};

}  // namespace

std::unique_ptr<RecordFile> makePosixRecordFile(OpenedFile file, std::string name, std::size_t recordLength) {
  return std::make_unique<PosixRecordFile>(file, std::move(name), recordLength);
}

std::unique_ptr<TextFile> makePosixTextFile(OpenedFile file, std::string name) {
  return std::make_unique<PosixTextFile>(file, std::move(name));
}

}  // namespace dos
