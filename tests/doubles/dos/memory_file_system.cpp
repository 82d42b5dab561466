/*
 * Keeps files as byte arrays in a map keyed by folded name, next to sets of folded directory names
 * and held locks. An open checks the path first, then another program's hold, and hands out an
 * object that keeps a reference to the file system, which must therefore outlive it. Record files
 * look their entry up at each call, so several open on one name share its live content; text files
 * read a copy taken at opening. Both kinds count in openFiles_ until closed, while a lock lasts
 * until its object is destroyed.
 */
#include "dos/memory_file_system.h"

#include <algorithm>

#include "dos/buffered_text_file.h"
#include "dos/dos_name.h"

namespace dos {

// Holds the key and no pointer to the entry, since remove() erases the entry while this object may
// still be open.
class MemoryRecordFile : public RecordFile {
 public:
  MemoryRecordFile(MemoryFileSystem& fs, std::string name, std::string key, std::size_t length, Access access)
      : fs_(fs), name_(std::move(name)), key_(std::move(key)), recordLength_(length), access_(access) {
    ++fs_.openFiles_;
  }
  ~MemoryRecordFile() override { close(); }

  std::size_t recordLength() const override { return recordLength_; }

  Bytes read(std::int64_t record) override {
    const Bytes& data = entry(FileOp::Read).data;
    if (record < 1) throw Failure(FileOp::Read, name_, "record number below 1");
    // Starts as zeros, so whatever lies past the end of the file reads as zeros and is no failure.
    // With 4-byte records and 10 bytes of data, record 3 starts at 8 and gives two stored bytes
    // and two zeros.
    Bytes result(recordLength_, 0);
    std::uint64_t start = static_cast<std::uint64_t>(record - 1) * recordLength_;
    for (std::size_t i = 0; i < recordLength_ && start + i < data.size(); ++i) result[i] = data[start + i];
    return result;
  }

  void write(std::int64_t record, const Bytes& bytes) override { store(record, bytes, bytes.size() == recordLength_); }
  void writeRun(std::int64_t first, const Bytes& bytes) override {
    // The test for zero comes first because the remainder by a zero record length is undefined.
    store(first, bytes, recordLength_ != 0 && bytes.size() % recordLength_ == 0);
  }

  std::uint64_t length() override { return entry(FileOp::Length).data.size(); }
  void truncate(std::uint64_t length) override {
    MemoryFileSystem::Entry& file = entry(FileOp::Write);
    // Truncating never lengthens a file. This return stands before the access check, so a call
    // that would change nothing succeeds even on a file opened for reading.
    if (length >= file.data.size()) return;
    if (access_ == Access::Read || file.readOnly) throw Failure(FileOp::Write, name_, "read-only", Cause::AccessDenied);
    file.data.resize(length);
  }
  // Writes go straight into the entry, so there is nothing to flush; the lookup still fails for a
  // closed or removed file.
  void flush() override { entry(FileOp::Flush); }
  void close() override {
    // The open_ test lets close() be called again, as the destructor does after an explicit close,
    // without counting down twice.
    if (open_) --fs_.openFiles_;
    open_ = false;
  }

 private:
  // Makes all its checks before touching the data, so a refused write leaves the file as it was.
  void store(std::int64_t record, const Bytes& bytes, bool wholeRecords) {
    MemoryFileSystem::Entry& file = entry(FileOp::Write);
    Bytes& data = file.data;
    if (record < 1) throw Failure(FileOp::Write, name_, "record number below 1");
    if (!wholeRecords) throw Failure(FileOp::Write, name_, "wrong record length");
    if (access_ == Access::Read) throw Failure(FileOp::Write, name_, "opened for reading only");
    // openRecords already refuses writing access to a read-only file; this catches one marked
    // read-only while it was open.
    if (file.readOnly) throw Failure(FileOp::Write, name_, "read-only", Cause::AccessDenied);
    std::uint64_t start = static_cast<std::uint64_t>(record - 1) * recordLength_;
    // A write past the end fills the gap with zeros: a 4-byte record 3 written to an empty file
    // starts at 8 and makes it 12 bytes long, the first 8 zero.
    if (data.size() < start + bytes.size()) data.resize(start + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(start));
  }

  MemoryFileSystem::Entry& entry(FileOp op) {
    if (!open_) throw Failure(op, name_, "file is closed");
    auto it = fs_.files_.find(key_);
    if (it == fs_.files_.end()) throw Failure(op, name_, "file was removed");
    return it->second;
  }

  MemoryFileSystem& fs_;
  std::string name_, key_;
  std::size_t recordLength_;
  Access access_;
  bool open_ = true;
};

// Content and change number are copied at opening, so later writes, replacements or a removal do
// not show in a text already open.
class MemoryTextFile : public BufferedTextFile {
 public:
  MemoryTextFile(MemoryFileSystem& fs, const MemoryFileSystem::Entry& file)
      : fs_(fs), data_(file.data), changed_(file.changed) {
    ++fs_.openFiles_;
  }
  ~MemoryTextFile() override { close(); }
  std::uint64_t length() override { return data_.size(); }
  Status status() override { return {true, data_.size(), changed_}; }
  void close() override {
    if (open_) --fs_.openFiles_;
    open_ = false;
  }

 protected:
  std::size_t fill(char* buffer, std::size_t size) override {
    // position_ never passes the size, so the subtraction cannot wrap; at the end of the data n is
    // 0.
    std::size_t n = std::min(size, data_.size() - position_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer);
    position_ += n;
    return n;
  }

 private:
  MemoryFileSystem& fs_;
  Bytes data_;
  std::int64_t changed_;
  std::size_t position_ = 0;
  bool open_ = true;
};

class MemoryFileLock : public FileLock {
 public:
  // The set cannot count two holders of one key, so tryLock must find the key absent before it
  // makes this object.
  MemoryFileLock(MemoryFileSystem& fs, std::string key) : fs_(fs), key_(std::move(key)) { fs_.locks_.insert(key_); }
  ~MemoryFileLock() override { fs_.locks_.erase(key_); }

 private:
  MemoryFileSystem& fs_;
  std::string key_;
};

// The empty key is the root, the directory of any name without a slash.
MemoryFileSystem::MemoryFileSystem() { directories_.insert(""); }

std::string MemoryFileSystem::key(const std::string& name) { return foldedDosName(name); }

std::string MemoryFileSystem::directoryOf(const std::string& key) {
  auto slash = key.rfind('/');
  return slash == std::string::npos ? "" : key.substr(0, slash);
}

// Adds the parents too: A/B puts in A/B, A and the root. setFile passes a name already folded, so
// folding twice must give the same key.
void MemoryFileSystem::addDirectory(const std::string& name) {
  std::string k = key(name);
  while (true) {
    directories_.insert(k);
    if (k.empty()) break;
    k = directoryOf(k);
  }
}

void MemoryFileSystem::setFile(const std::string& name, Bytes bytes) {
  std::string k = key(name);
  addDirectory(directoryOf(k));
  // Only content and change number are set, so an existing file keeps its read-only mark and hold.
  files_[k].data = std::move(bytes);
  files_[k].changed = ++changes_;
}

void MemoryFileSystem::setFile(const std::string& name, std::string_view text) {
  setFile(name, Bytes(text.begin(), text.end()));
}

void MemoryFileSystem::setReadOnly(const std::string& name, bool readOnly) {
  // at() throws std::out_of_range for a missing file, not a Failure: a test must set the file up
  // first.
  files_.at(key(name)).readOnly = readOnly;
}

void MemoryFileSystem::setHold(const std::string& name, Hold hold) { files_.at(key(name)).hold = hold; }

void MemoryFileSystem::checkHold(const Entry& entry, const std::string& name, Access access) {
  if (entry.hold == Hold::Alone || (entry.hold == Hold::SharedWithReaders && access != Access::Read))
    throw Failure(FileOp::Open, name, "the file is in use", Cause::InUse);
}

bool MemoryFileSystem::exists(const std::string& name) const { return files_.count(key(name)) > 0; }

Bytes MemoryFileSystem::bytes(const std::string& name) const {
  auto it = files_.find(key(name));
  return it == files_.end() ? Bytes{} : it->second.data;
}

std::string MemoryFileSystem::text(const std::string& name) const {
  Bytes b = bytes(name);
  return std::string(b.begin(), b.end());
}

// Shared by opening, creating and removing, so it does not ask whether the file exists. A
// malformed name is reported before its path is looked up.
void MemoryFileSystem::needDirectory(const std::string& name, FileOp op) const {
  std::string problem = splitDosName(name).problem;
  if (!problem.empty()) throw Failure(op, name, problem);
  std::string k = key(name);
  if (!directories_.count(directoryOf(k))) throw Failure(op, name, "path not found");
  if (directories_.count(k)) throw Failure(op, name, "is a directory");
}

MemoryFileSystem::Entry& MemoryFileSystem::existing(const std::string& name, FileOp op) {
  needDirectory(name, op);
  auto it = files_.find(key(name));
  if (it == files_.end()) throw Failure(op, name, "file not found");
  return it->second;
}

std::unique_ptr<RecordFile> MemoryFileSystem::openRecords(const std::string& name, std::size_t recordLength,
                                                          Access access) {
  Entry& e = existing(name, FileOp::Open);
  checkHold(e, name, access);
  if (access != Access::Read && e.readOnly) throw Failure(FileOp::Open, name, "access denied", Cause::AccessDenied);
  return std::make_unique<MemoryRecordFile>(*this, name, key(name), recordLength, access);
}

std::optional<std::uint64_t> MemoryFileSystem::probeLength(const std::string& name, Access access) {
  needDirectory(name, FileOp::Open);
  auto it = files_.find(key(name));
  // A missing file is an answer here, but a missing directory has already thrown; the checks below
  // fail as openRecords would for the same access.
  if (it == files_.end()) return std::nullopt;
  checkHold(it->second, name, access);
  if (access != Access::Read && it->second.readOnly) throw Failure(FileOp::Open, name, "access denied", Cause::AccessDenied);
  return it->second.data.size();
}

std::unique_ptr<TextFile> MemoryFileSystem::openText(const std::string& name) {
  Entry& e = existing(name, FileOp::Open);
  checkHold(e, name, Access::Read);
  return std::make_unique<MemoryTextFile>(*this, e);
}

void MemoryFileSystem::replaceFile(const std::string& name, std::string_view content) {
  needDirectory(name, FileOp::Create);
  std::string k = key(name);
  // Makes the whole entry new, which also clears the read-only mark and any hold. Record files
  // open on this name see the new content at their next call.
  files_[k] = Entry{Bytes(content.begin(), content.end()), false, ++changes_};
}

void MemoryFileSystem::appendFile(const std::string& name, std::string_view content) {
  needDirectory(name, FileOp::Create);
  if (directories_.count(key(name))) throw Failure(FileOp::Write, name, "it is a directory");
  // Creates a missing file empty; a new entry is not read-only, so the next check can only refuse
  // a file that was there before.
  Entry& file = files_[key(name)];
  if (file.readOnly) throw Failure(FileOp::Write, name, "read-only", Cause::AccessDenied);
  file.data.insert(file.data.end(), content.begin(), content.end());
  file.changed = ++changes_;
}

void MemoryFileSystem::remove(const std::string& name) {
  existing(name, FileOp::Remove);
  files_.erase(key(name));
}

std::unique_ptr<FileLock> MemoryFileSystem::tryLock(const std::string& name) {
  // Asks for reading access, so a hold shared with readers does not bar the lock. A hold with no
  // one throws, whereas a lock already taken gives null.
  checkHold(existing(name, FileOp::Lock), name, Access::Read);
  std::string k = key(name);
  if (locks_.count(k)) return nullptr;
  return std::make_unique<MemoryFileLock>(*this, k);
}

}  // namespace dos
