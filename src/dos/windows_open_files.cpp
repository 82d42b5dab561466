/*
 * Opens existing disk files through Win32 and wraps their handles as record files and text files.
 * openRegularFile gives a bare handle; the two make functions pass one to an object that owns it
 * and closes it in its destructor at the latest. Record files read and write at offsets worked out
 * from the record number, so the order of calls does not matter to them, while text files read on
 * from the handle's own position. Both reach the handle through WindowsHandle, which refuses its
 * use after a close.
 */
#include "dos/windows_open_files.h"

#include <limits>

#include "dos/buffered_text_file.h"
#include "dos/windows_names.h"
#include "dos/windows_retry.h"

namespace dos {

HANDLE openRegularFile(const std::wstring& path, Access access, DWORD& error) {
  // When the attributes cannot be read, the open below is still tried, and its error tells the
  // reason.
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  // Alone, the file is shared with readers only: while an import writes the
  // database no other program writes it, nor removes it.
  const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // The sharing must also allow what earlier openers hold: ReadWriteAlone fails with a sharing
  // violation while another program has the file open for writing.
  const DWORD sharing =
      access == Access::ReadWriteAlone ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Each try yields 0 or its own error, read before another call can replace it. Access denied is
  // not among the errors heldByAnother takes for a passing hold.
  error = triedBriefly(
      [&]() -> DWORD {
        handle = ::CreateFileW(path.c_str(), rights, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
      },
      heldByAnother);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // The type is known only from an open handle, so the check comes after the open and must close
  // the handle itself: the caller gets none to close.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {  // a console, a printer port, a pipe
    ::CloseHandle(handle);
    error = ERROR_BAD_FILE_TYPE;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

namespace {

// One open handle and the name it was opened by.
class WindowsHandle {
 public:
  WindowsHandle(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  // A close that fails here goes unreported; close() is the way to learn of it.
  ~WindowsHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  // A copy would close the handle a second time, when Windows may already have given its value to
  // another file.
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;

  const std::string& name() const { return name_; }

  // Reads, writes, flushes and length queries fetch the handle here, so after close() they fail
  // under their own operation.
  HANDLE use(FileOp op) const {
    if (handle_ == INVALID_HANDLE_VALUE) throw Failure(op, name_, "file is closed");
    return handle_;
  }

  std::uint64_t length() const {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(use(FileOp::Length), &size)) throw windowsFailure(FileOp::Length, name_, ::GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  // Closing twice is no failure; a failing close is.
  void close() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    BOOL closed = ::CloseHandle(handle_);
    // Marked as closed before any throw, so that neither a second close() nor the destructor
    // closes it again.
    handle_ = INVALID_HANDLE_VALUE;
    if (!closed) throw windowsFailure(FileOp::Close, name_, ::GetLastError());
  }

 private:
  HANDLE handle_;
  std::string name_;
};

// The byte offset of record n, refused when below 1 or beyond any file.
std::uint64_t recordOffset(std::int64_t record, std::size_t recordLength, FileOp op, const std::string& name) {
  if (record < 1) throw Failure(op, name, "record number below 1");
  const auto index = static_cast<std::uint64_t>(record - 1);
  const auto limit = static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max());
  // Dividing keeps the test itself from overflowing: the end of the record, not just its start,
  // must fit a signed 64-bit offset. With records of 128 bytes, record 3 has index 2 and starts at
  // byte 256.
  if (recordLength != 0 && index > (limit - recordLength) / recordLength)
    throw Failure(op, name, "record number too large");
  return index * recordLength;
}

// One call moves at most this much; a longer run takes several.
DWORD piece(std::size_t left) { return static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30)); }

// Splits the offset into 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1. On a
// handle opened without FILE_FLAG_OVERLAPPED, as in openRegularFile, the call starts there and
// still returns only when done.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

class WindowsRecordFile : public RecordFile {
 public:
  WindowsRecordFile(HANDLE handle, std::string name, std::size_t recordLength)
      : file_(handle, std::move(name)), recordLength_(recordLength) {}

  std::size_t recordLength() const override { return recordLength_; }

  Bytes read(std::int64_t record) override { return readRun(record, 1); }

  // The result has the full size asked for, with zeros past the end of the file: in a file of 100
  // bytes with records of 40, record 3 gives 20 bytes read and 20 zeros. Only length() tells such
  // a record from one stored as zeros.
  Bytes readRun(std::int64_t first, std::size_t count) override {
    HANDLE handle = file_.use(FileOp::Read);
    std::uint64_t offset = recordOffset(first, recordLength_, FileOp::Read, file_.name());
    Bytes bytes(runSize(count, FileOp::Read), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED place = at(offset + done);
      DWORD got = 0;
      if (!::ReadFile(handle, bytes.data() + done, piece(bytes.size() - done), &got, &place)) {
        DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) break;  // the end of the file: the rest stays zero
        throw windowsFailure(FileOp::Read, file_.name(), error);
      }
      // The end may also show as a successful read of nothing, which would otherwise repeat
      // forever.
      if (got == 0) break;
      done += got;
    }
    return bytes;
  }

  void write(std::int64_t record, const Bytes& bytes) override { writeAt(record, bytes, bytes.size() == recordLength_); }

  void writeRun(std::int64_t first, const Bytes& bytes) override {
    // The test for zero comes first, as the remainder would divide by it. An empty run passes and
    // writes nothing.
    writeAt(first, bytes, recordLength_ != 0 && bytes.size() % recordLength_ == 0);
  }

  std::uint64_t length() override { return file_.length(); }

  // Only ever shortens: a length at or past the end changes nothing. The end is set by value, so
  // the handle's position plays no part.
  void truncate(std::uint64_t length) override {
    HANDLE handle = file_.use(FileOp::Write);
    if (length >= file_.length()) return;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end))
      throw windowsFailure(FileOp::Write, file_.name(), ::GetLastError());
  }

  void flush() override {
    // Windows wants write access for this, so it fails on a file opened with Access::Read.
    if (!::FlushFileBuffers(file_.use(FileOp::Flush))) throw windowsFailure(FileOp::Flush, file_.name(), ::GetLastError());
  }

  void close() override { file_.close(); }

 private:
  // One WriteFile of whole records unless the system splits it.
  void writeAt(std::int64_t first, const Bytes& bytes, bool wholeRecords) {
    HANDLE handle = file_.use(FileOp::Write);
    std::uint64_t offset = recordOffset(first, recordLength_, FileOp::Write, file_.name());
    if (!wholeRecords) throw Failure(FileOp::Write, file_.name(), "wrong record length");
    std::size_t done = 0;
    // Pieces written before a failure stay in the file; nothing is rolled back.
    while (done < bytes.size()) {
      OVERLAPPED place = at(offset + done);
      DWORD put = 0;
      if (!::WriteFile(handle, bytes.data() + done, piece(bytes.size() - done), &put, &place))
        throw windowsFailure(FileOp::Write, file_.name(), ::GetLastError());
      // Success without progress is made a failure, or the loop would not end.
      if (put == 0) throw windowsFailure(FileOp::Write, file_.name(), ERROR_WRITE_FAULT);
      done += put;
    }
  }

  // The bytes of `count` records, refused when no file could hold them.
  std::size_t runSize(std::size_t count, FileOp op) const {
    // Without this the product could wrap and readRun would return too few bytes.
    if (recordLength_ != 0 && count > static_cast<std::size_t>(std::numeric_limits<LONGLONG>::max()) / recordLength_)
      throw Failure(op, file_.name(), "record number too large");
    return count * recordLength_;
  }

  WindowsHandle file_;
  std::size_t recordLength_;
};

// Feeds BufferedTextFile through fill(). Length and status are asked of the open handle, so they
// describe the file that was opened even if its name now belongs to another.
class WindowsTextFile : public BufferedTextFile {
 public:
  WindowsTextFile(HANDLE handle, std::string name) : file_(handle, std::move(name)) {}

  std::uint64_t length() override { return file_.length(); }
  Status status() override {
    BY_HANDLE_FILE_INFORMATION information;
    HANDLE handle = file_.use(FileOp::Length);
    if (!::GetFileInformationByHandle(handle, &information))
      throw windowsFailure(FileOp::Length, file_.name(), ::GetLastError());
    bool regular = ::GetFileType(handle) == FILE_TYPE_DISK && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The high half is widened before the shift, since a DWORD cannot be shifted by 32. The time
    // stays in the 100-nanosecond steps of FILETIME.
    auto wide = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    return {regular, wide(information.nFileSizeHigh, information.nFileSizeLow),
            static_cast<std::int64_t>(wide(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime))};
  }
  void close() override { file_.close(); }

 protected:
  std::size_t fill(char* buffer, std::size_t size) override {
    DWORD got = 0;
    // Without an OVERLAPPED the read starts at the handle's position and moves it on. It may
    // return fewer bytes than asked; 0 means the end.
    if (!::ReadFile(file_.use(FileOp::ReadLine), buffer, piece(size), &got, nullptr)) {
      DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) return 0;
      throw windowsFailure(FileOp::ReadLine, file_.name(), error);
    }
    return got;
  }

 private:
  WindowsHandle file_;
};

}  // namespace

std::unique_ptr<RecordFile> makeWindowsRecordFile(HANDLE handle, std::string name, std::size_t recordLength) {
  return std::make_unique<WindowsRecordFile>(handle, std::move(name), recordLength);
}

// Reading begins wherever the handle stands, so one that has already been read from would lose its
// beginning.
std::unique_ptr<TextFile> makeWindowsTextFile(HANDLE handle, std::string name) {
  return std::make_unique<WindowsTextFile>(handle, std::move(name));
}

}  // namespace dos
