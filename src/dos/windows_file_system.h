#pragma once
// The real file system on Windows, through the Win32 file API. Names go to
// Windows as typed (see windows_names.h): a drive letter is real here, and
// Windows itself matches every part of a name case-insensitively. Existing
// files are opened, never created, except by replaceFile.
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
  void appendFile(const std::string& name, std::string_view content) override;
  std::string shownName(const std::string& name) const override;
  void remove(const std::string& name) override;
  // An exclusive LockFileEx on one byte far past any data, so that it bars
  // only other locks, never reading or writing the file.
  std::unique_ptr<FileLock> tryLock(const std::string& name) override;
  std::string workingDirectory() override;

 private:
  void* openExisting(const std::string& name, Access access);

  std::string currentDirectory_;
};

}  // namespace dos
