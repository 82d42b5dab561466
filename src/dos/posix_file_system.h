#pragma once
#include <cstdint>
// The real file system. DOS names are mapped onto POSIX paths part by part,
// each part matched case-insensitively when it does not exist as typed (see
// posix_names.h); a drive prefix is dropped (see dos_name.h). Existing files
// are opened, never created, except by replaceFile. A name is looked up once
// and its path kept while it serves.
#include <unordered_map>
#include <utility>

#include "dos/file_system.h"
#include "dos/posix_names.h"       // PosixName
#include "dos/posix_open_files.h"  // OpenedFile

namespace dos {

class PosixFileSystem : public FileSystem {
 public:
  // Relative names start from `currentDirectory`; empty means the process's
  // current directory.
  explicit PosixFileSystem(std::string currentDirectory = {}) : currentDirectory_(std::move(currentDirectory)) {}

  std::unique_ptr<RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                          Access access) override;
  std::optional<std::uint64_t> probeLength(const std::string& name, Access access) override;
  std::unique_ptr<TextFile> openText(const std::string& name) override;
  std::string shownName(const std::string& name) const override;
  // Removes the old file or link (never following a link) and creates the new
  // one exclusively, so no link can redirect the write. The content is not
  // forced to the disk: these are short-lived files.
  void replaceFile(const std::string& name, std::string_view content) override;
  // In place where the name is a regular file of its own that its owner may
  // write; otherwise replaceFile.
  void rewriteFile(const std::string& name, std::string_view content) override;
  void appendFile(const std::string& name, std::string_view content) override;
  void remove(const std::string& name) override;
  // flock() on a descriptor of its own: unlike a record lock (fcntl), it is
  // not dropped when another descriptor of the file is closed, and two locks
  // taken in one process exclude each other as two processes do.
  std::unique_ptr<FileLock> tryLock(const std::string& name) override;
  std::string workingDirectory() override;
  // flock() on a descriptor of the directory kept open from its first use.
  std::unique_ptr<FileLock> tryLockWorkingDirectory() override;

 private:
  struct Created {
    int descriptor;
    std::string path;
    std::uint64_t heldBefore = 0;  // the bytes an old file written in place held
  };

  using Opener = OpenedFile (*)(const std::string& path, int flags);

  OpenedFile openExisting(const std::string& name, Access access);
  // The file at the path `name` was found at before, while it opens.
  std::optional<OpenedFile> openKnown(const std::string& name, int flags, Opener open = openRegularFile);
  // The file a fresh lookup of `name` finds; its place is kept. Nothing when
  // there is no such file (a link to nothing included).
  std::optional<OpenedFile> openLookedUp(const std::string& name, int flags);
  int openToLock(const std::string& name);
  Created createReplacing(const std::string& name);
  // The file of `name` opened for writing, as long as it was, when it can be
  // written in place (see rewriteFile).
  std::optional<Created> openInPlace(const std::string& name);
  // Writes `content` over the new or old file, cuts off what the old held past
  // it, and closes it; a failure
  // removes the file, since half of it would read back as a wrong one.
  void writeWhole(const Created& file, std::string_view content, const std::string& name);

  std::string currentDirectory_;
  // Where each name was last found, made or removed: the database and text
  // files are opened again and again, and REPEAT.$$$ made and removed, and
  // each lookup costs a system call per part of the name, or a listing of the
  // directory where the case differs. A kept path that does not serve is
  // looked up afresh, so a failure is always that of a fresh lookup. A name
  // is kept only where a regular file opened or was made (a text opened at
  // its kept path is not looked at again).
  std::unordered_map<std::string, std::string> places_;
  // A descriptor this file system closes when it goes; moved, never copied.
  struct Descriptor {
    int number = kNotTried;
    static constexpr int kNotTried = -2;  // -1: it could not be opened
    Descriptor() = default;
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, kNotTried)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();
  };
  Descriptor workingDirectory_;  // for its lock
};

}  // namespace dos
