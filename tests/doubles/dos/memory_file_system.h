#pragma once
// A file system held in memory, for tests. Names match case-insensitively; the
// current directory is the root, and directories must be added before files can
// be opened in them.
#include <map>
#include <set>
#include <string>

#include "dos/file_system.h"

namespace dos {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  void addDirectory(const std::string& name);
  void setFile(const std::string& name, Bytes bytes);
  void setFile(const std::string& name, std::string_view text);
  void setReadOnly(const std::string& name, bool readOnly = true);
  // How another program holds a file open: sharing it with readers (it
  // opens for reading only), or with no one (it does not open at all).
  // Barred opens fail as in use.
  enum class Hold { None, SharedWithReaders, Alone };
  void setHold(const std::string& name, Hold hold);
  bool exists(const std::string& name) const;
  // The bytes of a file; an empty result for a missing one.
  Bytes bytes(const std::string& name) const;
  std::string text(const std::string& name) const;
  std::size_t openCount() const { return openFiles_; }

  std::unique_ptr<RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                          Access access) override;
  std::optional<std::uint64_t> probeLength(const std::string& name, Access access) override;
  std::unique_ptr<TextFile> openText(const std::string& name) override;
  void replaceFile(const std::string& name, std::string_view content) override;
  void appendFile(const std::string& name, std::string_view content) override;
  void remove(const std::string& name) override;
  // Locks are kept by folded name; a lock outlives a remove of its file.
  std::unique_ptr<FileLock> tryLock(const std::string& name) override;
  bool locked(const std::string& name) const { return locks_.count(key(name)) > 0; }

 private:
  struct Entry {
    Bytes data;
    bool readOnly = false;
    std::int64_t changed = 0;  // when it was last set or written, counted in changes
    Hold hold = Hold::None;
  };
  friend class MemoryRecordFile;
  friend class MemoryTextFile;
  friend class MemoryFileLock;

  static std::string key(const std::string& name);
  static std::string directoryOf(const std::string& key);
  Entry& existing(const std::string& name, FileOp op);
  // Fails as in use when another program's hold bars opening it for `access`.
  static void checkHold(const Entry& entry, const std::string& name, Access access);
  void needDirectory(const std::string& name, FileOp op) const;

  std::map<std::string, Entry> files_;
  std::set<std::string> directories_;
  std::set<std::string> locks_;
  std::size_t openFiles_ = 0;
  std::int64_t changes_ = 0;
};

}  // namespace dos
