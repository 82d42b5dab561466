/*
 * Passes file calls on to an inner file system after enter() has numbered them, and there a call
 * can be made to fail or the power to go. Record writes reach the inner file at once, but are also
 * listed as pending beside a copy of what is durable; a flush moves them into that copy. At a
 * power loss the files with pending writes are put back to the durable copy plus the writes that
 * survive.
 */
#include "dos/fault_file_system.h"

#include <algorithm>

#include "dos/dos_name.h"

namespace dos {

namespace {

// Several calls share one FileOp: a truncate fails as a Write, an end test as a ReadLine. The
// failure alone thus does not tell which call was hit; describe() does.
FileOp fileOpOf(Call call) {
  switch (call) {
    case Call::OpenRecords:
    case Call::ProbeLength:
    case Call::OpenText: return FileOp::Open;
    case Call::ReplaceFile: return FileOp::Create;
    case Call::AppendFile: return FileOp::Write;
    case Call::Remove: return FileOp::Remove;
    case Call::Lock: return FileOp::Lock;
    case Call::Read: return FileOp::Read;
    case Call::Write: return FileOp::Write;
    case Call::Length: return FileOp::Length;
    case Call::Truncate: return FileOp::Write;
    case Call::Flush: return FileOp::Flush;
    case Call::Close: return FileOp::Close;
    case Call::AtEnd:
    case Call::ReadLine:
    case Call::ReadBytes: return FileOp::ReadLine;
  }
  return FileOp::Check;
}

const char* callName(Call call) {
  switch (call) {
    case Call::OpenRecords: return "open records";
    case Call::ProbeLength: return "probe length";
    case Call::OpenText: return "open text";
    case Call::ReplaceFile: return "replace";
    case Call::AppendFile: return "append";
    case Call::Remove: return "remove";
    case Call::Lock: return "lock";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Length: return "length";
    case Call::Truncate: return "truncate";
    case Call::Flush: return "flush";
    case Call::Close: return "close";
    case Call::AtEnd: return "end test";
    case Call::ReadLine: return "read line";
    case Call::ReadBytes: return "read bytes";
  }
  return "?";
}

// The whole content of an open record file, read without being counted.
Bytes contentOf(RecordFile& file) {
  const std::uint64_t length = file.length();
  const std::size_t recordLength = file.recordLength();
  Bytes content;
  // Without a record length the loop below would have nothing to read by and might never reach the
  // length.
  if (recordLength == 0) return content;
  for (std::int64_t record = 1; content.size() < length; ++record) {
    Bytes bytes = file.read(record);
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  // A file of 300 bytes in records of 128 takes three reads; if the last record comes back filled
  // up, the 84 bytes past the end are dropped.
  content.erase(content.begin() + static_cast<std::ptrdiff_t>(length), content.end());
  return content;
}

void applyWrite(Bytes& image, const UnflushedWrite& write) {
  // Going on would stretch the image to the write's offset and so undo the cut.
  if (write.bytes.empty()) return;  // cut away by a later truncate
  const std::size_t end = write.offset + write.bytes.size();
  // A write past the end fills the gap before it with zeros.
  if (image.size() < end) image.resize(end, 0);
  std::copy(write.bytes.begin(), write.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(write.offset));
}

// splitmix64: a fixed, portable choice for every seed and index.
bool seededBit(std::uint64_t seed, std::size_t index) {
  // Works out the value for this index directly instead of stepping a generator, so the answer
  // does not depend on which writes were asked about before.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (index + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return ((z ^ (z >> 31)) & 1) != 0;
}

}  // namespace

CrashLoss CrashLoss::none() {
  return CrashLoss([](std::size_t) { return false; });
}
CrashLoss CrashLoss::all() {
  return CrashLoss([](std::size_t) { return true; });
}
CrashLoss CrashLoss::mask(std::uint64_t lostWrites) {
  // Bit i stands for the write at place i of unflushedWrites(): a mask of 5 loses writes 0 and 2
  // and keeps write 1. Writes from 64 on are kept; the test also prevents a shift by 64 or more,
  // which is undefined.
  return CrashLoss([lostWrites](std::size_t index) { return index < 64 && ((lostWrites >> index) & 1) != 0; });
}
CrashLoss CrashLoss::seeded(std::uint64_t seed) {
  return CrashLoss([seed](std::size_t index) { return seededBit(seed, index); });
}

// An open record file that reports to its FaultFileSystem, which must outlive it. Calls pass
// enter() first, so one that is made to fail does not reach the inner file; a close is the
// exception.
class FaultRecordFile : public RecordFile {
 public:
  FaultRecordFile(FaultFileSystem& fs, std::unique_ptr<RecordFile> inner, std::string name)
      : fs_(fs), inner_(std::move(inner)), name_(std::move(name)) {}

  std::size_t recordLength() const override { return inner_->recordLength(); }

  Bytes read(std::int64_t record) override {
    fs_.enter(Call::Read, name_, record);
    return inner_->read(record);
  }
  Bytes readRun(std::int64_t first, std::size_t count) override {
    // A run counts as one operation, noted under its first record.
    fs_.enter(Call::Read, name_, first);
    return inner_->readRun(first, count);
  }
  void write(std::int64_t record, const Bytes& bytes) override {
    fs_.enter(Call::Write, name_, record);
    // Checked here because noteWrite() hands the bytes to writeRun(), which also takes several
    // records at once.
    if (bytes.size() != inner_->recordLength()) throw Failure(FileOp::Write, name_, "wrong record length");
    fs_.noteWrite(name_, *inner_, record, bytes);
  }
  // One write, kept or lost whole by a power loss.
  void writeRun(std::int64_t first, const Bytes& bytes) override {
    fs_.enter(Call::Write, name_, first);
    fs_.noteWrite(name_, *inner_, first, bytes);
  }
  std::uint64_t length() override {
    fs_.enter(Call::Length, name_);
    return inner_->length();
  }
  void truncate(std::uint64_t length) override {
    fs_.enter(Call::Truncate, name_);
    // The inner file is cut first: if that throws, the durable copy and the pending writes stay as
    // they were. flush() keeps the same order.
    inner_->truncate(length);
    fs_.noteTruncate(name_, length);
  }
  void flush() override {
    fs_.enter(Call::Flush, name_);
    inner_->flush();
    fs_.noteFlush(name_);
  }
  void close() override { fs_.forwardClose(name_, [this] { inner_->close(); }); }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<RecordFile> inner_;
  std::string name_;
};

// An open text file, whose calls are counted and can fail. It only reads, so it has nothing to
// note for a power loss.
class FaultTextFile : public TextFile {
 public:
  FaultTextFile(FaultFileSystem& fs, std::unique_ptr<TextFile> inner, std::string name)
      : fs_(fs), inner_(std::move(inner)), name_(std::move(name)) {}

  bool atEnd() override {
    fs_.enter(Call::AtEnd, name_);
    return inner_->atEnd();
  }
  std::string readLine() override {
    fs_.enter(Call::ReadLine, name_);
    return inner_->readLine();
  }
  std::size_t readBytes(char* buffer, std::size_t size) override {
    fs_.enter(Call::ReadBytes, name_);
    return inner_->readBytes(buffer, size);
  }
  std::uint64_t length() override {
    fs_.enter(Call::Length, name_);
    return inner_->length();
  }
  Status status() override {
    // Counted as a Length call, so a fault set for Length strikes here too.
    fs_.enter(Call::Length, name_);
    return inner_->status();
  }
  void close() override { fs_.forwardClose(name_, [this] { inner_->close(); }); }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<TextFile> inner_;
  std::string name_;
};

void FaultFileSystem::enter(Call call, const std::string& name, std::int64_t record) {
  // The call is noted before anything can throw, so failed calls have numbers too. Numbers start
  // at 1.
  calls_.push_back({call, name, record});
  const std::uint64_t operation = calls_.size();
  if (call == Call::Write) ++writes_;
  // With a crash point of 5, operations 1 to 5 run and the 6th finds the power gone, as do those
  // after it.
  if (crashPoint_ && operation > *crashPoint_) crashNow(*crashLoss_);
  if (crashed_) throw Failure(fileOpOf(call), name, "cut off by a power loss");
  // Used up by the first call of its kind, even if another rule would have failed that call
  // anyway.
  const bool next = failNext_.erase(call) > 0;
  // failOnce_ holds operation numbers, which never come twice; failFrom_ fails everything from its
  // number on, and 0 turns it off. failWrite_ counts only the Write calls, and failEvery_ names
  // kinds of call.
  const bool due = next || failOnce_.count(operation) > 0 || (failFrom_ != 0 && operation >= failFrom_) ||
                   (call == Call::Write && failWrite_.count(writes_) > 0) || failEvery_.count(call) > 0;
  if (!due) return;
  ++injected_;
  throw Failure(fileOpOf(call), name, "injected fault");
}

void FaultFileSystem::forwardClose(const std::string& name, const std::function<void()>& closeInner) {
  try {
    enter(Call::Close, name);
  } catch (const Failure&) {
    try {
      closeInner();  // a failing close still gives the file up
    } catch (const Failure&) {
      // the injected failure is the one the caller is told of
    }
    throw;
  }
  // Outside the try: a failure of the inner close itself goes straight to the caller, and the file
  // is not closed a second time.
  closeInner();
}

void FaultFileSystem::noteWrite(const std::string& name, RecordFile& file, std::int64_t record, const Bytes& bytes) {
  const std::string key = foldedDosName(name);
  auto known = durable_.find(key);
  // The copy has to be taken before the write below, or a power loss could not bring back the old
  // bytes. Later writes find the copy and leave it alone.
  if (known == durable_.end()) known = durable_.emplace(key, Durable{name, contentOf(file)}).first;
  file.writeRun(record, bytes);
  // Records count from 1: record 3 of a file with records of 92 bytes starts at 184.
  const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * file.recordLength();
  // Listed only once the inner write has succeeded.
  pending_.push_back({key, {known->second.name, offset, bytes}});
}

void FaultFileSystem::noteFlush(const std::string& name) {
  const std::string key = foldedDosName(name);
  auto known = durable_.find(key);
  // No write was noted for this file, so there is nothing to make durable.
  if (known == durable_.end()) return;
  // Applied in the order they were made, so that where two overlap the later one wins.
  for (const Pending& pending : pending_)
    if (pending.key == key) applyWrite(known->second.bytes, pending.write);
  std::erase_if(pending_, [&](const Pending& pending) { return pending.key == key; });
}

// What a power loss leaves of a cut file: nothing past the cut, even of the
// writes made before it.
void FaultFileSystem::noteTruncate(const std::string& name, std::uint64_t length) {
  const std::string key = foldedDosName(name);
  auto known = durable_.find(key);
  if (known != durable_.end() && known->second.bytes.size() > length) known->second.bytes.resize(length);
  for (Pending& pending : pending_) {
    if (pending.key != key) continue;
    UnflushedWrite& write = pending.write;
    // Emptied rather than removed: the writes after it keep their places, and a CrashLoss picks
    // writes by place. Cut to 200, a write of 92 bytes at 184 keeps its first 16.
    if (write.offset >= length) write.bytes.clear();
    else if (write.offset + write.bytes.size() > length) write.bytes.resize(length - write.offset);
  }
}

// For a file that was replaced, appended to or removed: its old copy and pending writes would
// otherwise overwrite the new state at a power loss. The next record write takes a new copy.
void FaultFileSystem::forget(const std::string& name) {
  const std::string key = foldedDosName(name);
  durable_.erase(key);
  std::erase_if(pending_, [&](const Pending& pending) { return pending.key == key; });
}

void FaultFileSystem::crashAfter(std::uint64_t operation, CrashLoss loss) {
  crashPoint_ = operation;
  crashLoss_ = std::move(loss);
  // If more operations than that have already run, the power goes now instead of at the next call.
  if (operationCount() > operation) crashNow(*crashLoss_);
}

void FaultFileSystem::crashNow(CrashLoss loss) {
  // The power goes once; the files are not put back a second time.
  if (crashed_) return;
  crashed_ = true;
  // Goes to inner_ directly, as enter() refuses calls once crashed_ is set. Files without pending
  // writes have no image and stay as they are.
  for (const auto& [name, image] : crashImages(loss))
    inner_.replaceFile(name, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

std::string FaultFileSystem::describe(std::uint64_t operation) const {
  // Operations count from 1, so 0 is none. A write may read "7: write notes2.dat record 3".
  if (operation < 1 || operation > calls_.size()) return std::to_string(operation) + ": none";
  const CallRecord& call = calls_[operation - 1];
  std::string text = std::to_string(operation) + ": " + callName(call.call) + " " + call.name;
  if (call.call == Call::Read || call.call == Call::Write) text += " record " + std::to_string(call.record);
  return text;
}

// In the order the writes were made, over all files; the places in this list are the indexes a
// CrashLoss is asked about.
std::vector<UnflushedWrite> FaultFileSystem::unflushedWrites() const {
  std::vector<UnflushedWrite> writes;
  for (const Pending& pending : pending_) writes.push_back(pending.write);
  return writes;
}

std::map<std::string, Bytes> FaultFileSystem::crashImages(const CrashLoss& loss) const {
  std::map<std::string, Bytes> images;
  for (std::size_t index = 0; index < pending_.size(); ++index) {
    const Pending& pending = pending_[index];
    const Durable& durable = durable_.at(pending.key);
    // Only the first pending write of a file copies the durable bytes; later ones build on the
    // same image. A file whose writes are all lost still gets an image, which is what undoes them
    // in the inner file.
    auto image = images.try_emplace(durable.name, durable.bytes).first;
    if (!loss.lost(index)) applyWrite(image->second, pending.write);
  }
  return images;
}

std::unique_ptr<RecordFile> FaultFileSystem::openRecords(const std::string& name, std::size_t recordLength,
                                                         Access access) {
  enter(Call::OpenRecords, name);
  // The wrapper keeps the name as it was given; the notes on writes use its folded form, so two
  // spellings of one name share them.
  return std::make_unique<FaultRecordFile>(*this, inner_.openRecords(name, recordLength, access), name);
}

std::optional<std::uint64_t> FaultFileSystem::probeLength(const std::string& name, Access access) {
  enter(Call::ProbeLength, name);
  return inner_.probeLength(name, access);
}

std::unique_ptr<TextFile> FaultFileSystem::openText(const std::string& name) {
  enter(Call::OpenText, name);
  return std::make_unique<FaultTextFile>(*this, inner_.openText(name), name);
}

// Replaces or rewrites a file through the member function given; both count as ReplaceFile and
// share its faults.
void FaultFileSystem::makeWhole(const std::string& name, std::string_view content, MakeWhole make) {
  try {
    enter(Call::ReplaceFile, name);
  } catch (const Failure&) {
    // A torn replacement leaves the first half: 50 bytes of 100. Not after a power loss, when the
    // files must stay as the crash left them.
    if (tearReplaces_ && !crashed_) (inner_.*make)(name, content.substr(0, content.size() / 2));
    throw;
  }
  (inner_.*make)(name, content);
  forget(name);
  // Only replacements that went through are listed.
  replacements_.emplace_back(name, std::string(content));
}

void FaultFileSystem::replaceFile(const std::string& name, std::string_view content) {
  makeWhole(name, content, &FileSystem::replaceFile);
}

void FaultFileSystem::rewriteFile(const std::string& name, std::string_view content) {
  makeWhole(name, content, &FileSystem::rewriteFile);
}

void FaultFileSystem::appendFile(const std::string& name, std::string_view content) {
  enter(Call::AppendFile, name);
  inner_.appendFile(name, content);
  // The file as it now stands counts as durable, earlier unflushed writes included.
  forget(name);
}

void FaultFileSystem::remove(const std::string& name) {
  enter(Call::Remove, name);
  inner_.remove(name);
  forget(name);
}

std::unique_ptr<FileLock> FaultFileSystem::tryLock(const std::string& name) {
  enter(Call::Lock, name);
  // The lock is handed on without a wrapper, so giving it up is not counted and cannot be made to
  // fail.
  return inner_.tryLock(name);
}

}  // namespace dos
