#pragma once
// A file system for reliability tests. It forwards every operation to another
// file system (usually a MemoryFileSystem), numbers the operations in the order
// they are attempted, and can make chosen ones fail, or cut everything off as a
// power loss would.
//
// Counted operations, numbered from 1 (a failed attempt counts too):
// openRecords, probeLength, openText, replaceFile, appendFile, remove,
// tryLock; on a record file read, write, length, truncate, flush and close (a
// run of records read or written at once is one read or one write); on a text
// file atEnd, readLine, readBytes, length
// and close. recordLength() touches no file and is not counted, nor is the
// closing done by a destructor. Record writes are also numbered on their own,
// from 1.
//
// A crash leaves the files as a power loss would: every record write made
// before the last flush of its file is kept, and of the writes made after it
// (the unflushed writes) any subset may be lost; a CrashLoss chooses which.
// replaceFile, appendFile, remove and truncate take effect at once and for good. Files are told
// apart by their folded DOS names (every spelling of a name is one file).
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/file_system.h"

namespace dos {

enum class Call { OpenRecords, ProbeLength, OpenText, ReplaceFile, AppendFile, Remove, Lock, Read, Write, Length, Truncate, Flush, Close, AtEnd, ReadLine, ReadBytes };

struct CallRecord {
  Call call;
  std::string name;          // as the caller typed it
  std::int64_t record = 0;   // for Read and Write
};

// Which unflushed writes a power loss takes away, by their index (from 0) in
// the order they were made.
class CrashLoss {
 public:
  explicit CrashLoss(std::function<bool(std::size_t index)> lost) : lost_(std::move(lost)) {}
  static CrashLoss none();
  static CrashLoss all();
  // Bit i set: unflushed write i is lost. Writes from index 64 on are kept.
  static CrashLoss mask(std::uint64_t lostWrites);
  // Each write lost or kept by a pseudo-random choice fixed by `seed`.
  static CrashLoss seeded(std::uint64_t seed);

  bool lost(std::size_t index) const { return lost_(index); }

 private:
  std::function<bool(std::size_t)> lost_;
};

struct UnflushedWrite {
  std::string file;       // the name the file was first written by
  std::uint64_t offset;   // in bytes
  Bytes bytes;
};

class FaultFileSystem : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& inner) : inner_(inner) {}

  // Operation k fails once; the operations after it go through.
  void failOnce(std::uint64_t operation) { failOnce_.insert(operation); }
  // Operation k and every operation after it fail.
  void failFrom(std::uint64_t operation) { failFrom_ = operation; }
  // The k-th record write fails, once.
  void failWrite(std::uint64_t write) { failWrite_.insert(write); }
  // Every operation of this kind fails.
  void failEvery(Call call) { failEvery_.insert(call); }
  // The next operation of this kind fails, once.
  void failNext(Call call) { failNext_.insert(call); }
  // A failing replaceFile leaves the first half of its content behind, as a
  // full disk would.
  void tearFailedReplaces() { tearReplaces_ = true; }
  // Operations 1 to k go through; when operation k + 1 is attempted the power
  // goes: the files are set as `loss` says and every operation fails from then
  // on. crashAfter(0) cuts off at once.
  void crashAfter(std::uint64_t operation, CrashLoss loss = CrashLoss::all());
  // The power goes now (say, after a run that ended before its crash point).
  void crashNow(CrashLoss loss = CrashLoss::all());

  // Operations attempted so far; after a fault-free run, the number of points
  // a test can fail or crash at.
  std::uint64_t operationCount() const { return calls_.size(); }
  std::uint64_t writeCount() const { return writes_; }
  const std::vector<CallRecord>& calls() const { return calls_; }
  // "7: write notes2.dat record 5", for test messages.
  std::string describe(std::uint64_t operation) const;
  bool crashed() const { return crashed_; }
  // Each replaceFile or rewriteFile that went through: the name as typed and the content.
  const std::vector<std::pair<std::string, std::string>>& replacements() const { return replacements_; }
  std::uint64_t injectedFailures() const { return injected_; }

  // The record writes not yet made durable, in the order made; after a crash,
  // those at the moment of the crash.
  std::vector<UnflushedWrite> unflushedWrites() const;
  // What each file with unflushed writes holds after a power loss losing the
  // writes `loss` chooses, by the name it was first written by. For listing
  // every possible state: CrashLoss::mask(m) for m below 2^unflushedWrites().size().
  std::map<std::string, Bytes> crashImages(const CrashLoss& loss) const;

  std::unique_ptr<RecordFile> openRecords(const std::string& name, std::size_t recordLength,
                                          Access access) override;
  std::optional<std::uint64_t> probeLength(const std::string& name, Access access) override;
  std::unique_ptr<TextFile> openText(const std::string& name) override;
  void replaceFile(const std::string& name, std::string_view content) override;
  // Counted, failed and torn as a replaceFile, and listed in replacements().
  void rewriteFile(const std::string& name, std::string_view content) override;
  void appendFile(const std::string& name, std::string_view content) override;
  void remove(const std::string& name) override;
  std::string shownName(const std::string& name) const override { return inner_.shownName(name); }
  // A failed or cut-off attempt takes no lock.
  std::unique_ptr<FileLock> tryLock(const std::string& name) override;
  std::string workingDirectory() override { return inner_.workingDirectory(); }

 private:
  friend class FaultRecordFile;
  friend class FaultTextFile;

  struct Durable {
    std::string name;  // the name the file was first written by
    Bytes bytes;       // what survives any power loss
  };
  struct Pending {
    std::string key;
    UnflushedWrite write;
  };

  using MakeWhole = void (FileSystem::*)(const std::string&, std::string_view);
  // A replaceFile or rewriteFile, counted as a replaceFile.
  void makeWhole(const std::string& name, std::string_view content, MakeWhole make);
  // Counts the operation and throws when a fault is due.
  void enter(Call call, const std::string& name, std::int64_t record = 0);
  void forwardClose(const std::string& name, const std::function<void()>& closeInner);
  void noteWrite(const std::string& name, RecordFile& file, std::int64_t record, const Bytes& bytes);
  void noteFlush(const std::string& name);
  void noteTruncate(const std::string& name, std::uint64_t length);
  void forget(const std::string& name);

  FileSystem& inner_;
  std::vector<CallRecord> calls_;
  std::uint64_t writes_ = 0;
  std::uint64_t injected_ = 0;
  std::set<std::uint64_t> failOnce_, failWrite_;
  std::uint64_t failFrom_ = 0;
  std::set<Call> failEvery_, failNext_;
  bool tearReplaces_ = false;
  std::vector<std::pair<std::string, std::string>> replacements_;
  std::optional<std::uint64_t> crashPoint_;
  std::optional<CrashLoss> crashLoss_;
  bool crashed_ = false;
  std::map<std::string, Durable> durable_;  // by folded name; only files written since they were opened
  std::vector<Pending> pending_;
};

}  // namespace dos
