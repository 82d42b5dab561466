#pragma once
// The DOS-style file system as the program sees it. Names are DOS names:
// "\" (or "/") separates directories, a drive prefix such as "C:" may stand in
// front, and every part of a name is matched case-insensitively when it does not
// exist as typed. Every failure throws dos::Failure.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/failure.h"

namespace dos {

using Bytes = std::vector<std::uint8_t>;

// ReadWriteAlone: reading and writing while no other program writes the
// file, where the platform can bar that (Windows shares it with readers only;
// POSIX has no such bar, and it is ReadWrite there). An import's database
// files are opened so. This program's own opens of a file so held fail too.
enum class Access { Read, ReadWrite, ReadWriteAlone };

// A file of fixed-length records, numbered from 1.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual std::size_t recordLength() const = 0;
  // Record n; a record at or past the end of the file reads as zero bytes
  // (a partial last record is padded with zeros). n below 1 fails.
  virtual Bytes read(std::int64_t record) = 0;
  // Writes exactly recordLength() bytes at record n (n >= 1), growing the file
  // when needed.
  virtual void write(std::int64_t record, const Bytes& bytes) = 0;
  // `count` records from `first`, in one read where the file system allows;
  // records past the end read as zeros, as read() does.
  virtual Bytes readRun(std::int64_t first, std::size_t count);
  // The same into `into`, whose storage is reused (a scan reads on into one buffer).
  virtual void readRunInto(std::int64_t first, std::size_t count, Bytes& into) { into = readRun(first, count); }
  // Whole records from `first` (bytes.size() a multiple of recordLength()).
  // The real and the fault file systems make it one write, never split, so
  // that a power loss keeps all of it or none; by default it is one write()
  // per record, which suits files held in memory.
  virtual void writeRun(std::int64_t first, const Bytes& bytes);
  virtual std::uint64_t length() = 0;
  // Cuts the file to `length` bytes; a file no longer than that stays as it is.
  // Takes effect at once (the undo of an import gives files back their length).
  virtual void truncate(std::uint64_t length) = 0;
  // Returns when everything written so far is on the disk.
  virtual void flush() = 0;
  virtual void close() = 0;
};

// A text file read line by line. CR LF, LF and CR each end a line; a Ctrl-Z
// (byte 26) ends the text. A line never contains its line end.
class TextFile {
 public:
  virtual ~TextFile() = default;
  virtual bool atEnd() = 0;
  virtual std::string readLine() = 0;
  // Up to `size` bytes as stored, from where the reading stands, into
  // `buffer`; 0 at the end of the file. Nothing is taken for a line end or a
  // Ctrl-Z here: readers that decode the text do that themselves.
  virtual std::size_t readBytes(char* buffer, std::size_t size) = 0;
  virtual std::uint64_t length() = 0;
  // What the open file is: whether a regular file, its length, and when it
  // was last changed (in the file system's own units; 0 where it keeps no time).
  struct Status {
    bool regular = true;
    std::uint64_t length = 0;
    std::int64_t changed = 0;
  };
  virtual Status status() { return {true, length(), 0}; }
  virtual void close() = 0;
};

// An advisory lock on a file, heeded by every copy of this program and by
// nothing else; held until it is destroyed. It stays held whatever other
// descriptors of the same file are opened and closed meanwhile.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file as records; never creates one. A missing file fails.
  virtual std::unique_ptr<RecordFile> openRecords(const std::string& name,
                                                  std::size_t recordLength,
                                                  Access access) = 0;

  // The length of an existing file that can be opened with `access`, or nothing
  // when the directory exists but holds no such file. Fails when the directory
  // is missing, the name is rejected, or the file cannot be opened that way.
  // Never creates anything.
  virtual std::optional<std::uint64_t> probeLength(const std::string& name, Access access) = 0;

  virtual std::unique_ptr<TextFile> openText(const std::string& name) = 0;

  // Creates the file, replacing any file or link of that name (a link is
  // replaced, never followed), and writes `content` to it.
  virtual void replaceFile(const std::string& name, std::string_view content) = 0;

  // Makes `content` the whole of the file. Where the name is a writable
  // regular file of its own (no link, no second name) it is written in place
  // (what it held past the new content cut off), keeping its directory
  // entry: a short-lived file
  // written again and again (REPEAT.$$$) then never waits on a removal that
  // another program's hold on it (a virus scanner, an indexer) keeps pending.
  // Anything else (no file, a link, a file of several names, a read-only
  // one) is replaced as replaceFile does. By default it is replaceFile.
  virtual void rewriteFile(const std::string& name, std::string_view content) { replaceFile(name, content); }

  // Adds `content` at the end of the file, making it when there is none, and
  // returns when it is on the disk (a log). Only into a regular file of that
  // directory: a name that is a link (never followed), a directory, a pipe or
  // a device, or a file with more than one hard link (whose other name may lie
  // anywhere) fails, writing nothing.
  virtual void appendFile(const std::string& name, std::string_view content) = 0;

  virtual void remove(const std::string& name) = 0;

  // The name as this platform writes names, for what the user reads (the
  // log): each separator the platform's own. By default the DOS name.
  virtual std::string shownName(const std::string& name) const { return name; }

  // Takes the exclusive lock of an existing file without waiting: nothing when
  // another holder (another copy of the program, or another lock taken here)
  // has it. A missing file fails.
  virtual std::unique_ptr<FileLock> tryLock(const std::string& name) = 0;

  // The directory relative names start from, as the user would name it; empty
  // when it cannot be told.
  virtual std::string workingDirectory() { return {}; }

  // Takes, without waiting, a lock on that directory which every other copy
  // of this program heeds, for the moment a short-lived file there
  // (REPEAT.$$$) is written and read back: nothing when another copy holds
  // it. Where the directory cannot be locked, a lock that holds nothing, and
  // copies go on unguarded (so by default). Never fails. Two locks taken in
  // one process do not exclude each other.
  virtual std::unique_ptr<FileLock> tryLockWorkingDirectory() { return std::make_unique<FileLock>(); }
};

}  // namespace dos
