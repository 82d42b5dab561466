#pragma once
// The real file system on Windows, through the Win32 file API. Names go to
// Windows as typed (see windows_names.h): a drive letter is real here, and
// Windows itself matches every part of a name case-insensitively. Existing
// files are opened, never created, except by replaceFile and rewriteFile. A
// read-only file is replaced or removed as on POSIX, and a hold of another
// program on a file is waited out briefly before it counts as a failure
// (windows_retry.h).
#include "dos/file_system.h"

namespace dos {

class WindowsFileSystem : public FileSystem {
 public:
  // Relative names start from `currentDirectory`; empty means the process's
  // current directory.
  explicit WindowsFileSystem(std::string currentDirectory = {}) : currentDirectory_(std::move(currentDirectory)) {}

  std::unique_ptr<RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                          Access access) override;
  std::optional<std::uint64_t> probeLength(const std::string& name, Access access) override;
  std::unique_ptr<TextFile> openText(const std::string& name) override;
  // Removes the old file or link (never following a link) and creates the new
  // one exclusively, so no link can redirect the write.
  void replaceFile(const std::string& name, std::string_view content) override;
  // In place where the name is a writable regular file of its own, shared
  // with any program that holds it; otherwise replaceFile.
  void rewriteFile(const std::string& name, std::string_view content) override;
  void appendFile(const std::string& name, std::string_view content) override;
  std::string shownName(const std::string& name) const override;
  void remove(const std::string& name) override;
  // An exclusive LockFileEx on one byte far past any data, so that it bars
  // only other locks, never reading or writing the file.
  std::unique_ptr<FileLock> tryLock(const std::string& name) override;
  std::string workingDirectory() override;
  // A folder cannot be locked on Windows: a mutex named after the folder's
  // full path (as Windows matches it, whatever the case) stands for it.
  std::unique_ptr<FileLock> tryLockWorkingDirectory() override;

 private:
  void* openExisting(const std::string& name, Access access);

  std::string currentDirectory_;
};

}  // namespace dos
