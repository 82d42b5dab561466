#include "append/append_commit.h"

#include <set>
#include <vector>

#include "paf/notes_file.h"

namespace append {

namespace {

// Every record the commit overwrites, with the bytes it held before.
class UndoLog {
 public:
  // Writes `after` over `record` unless it already holds it, then flushes.
  void overwrite(dos::RecordFile& file, std::int64_t record, const dos::Bytes& after) {
    dos::Bytes before = file.read(record);
    if (before == after) return;
    entries_.push_back({&file, record, std::move(before)});
    file.write(record, after);
    file.flush();
  }

  // Best effort: a put-back that fails too must not hide the first failure.
  void putBack() noexcept {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      try {
        entry->file->write(entry->record, entry->before);
        entry->file->flush();
      } catch (...) {
        // passed over: the first failure is the one that goes on
      }
    }
  }

 private:
  struct Entry {
    dos::RecordFile* file;
    std::int64_t record;
    dos::Bytes before;
  };
  std::vector<Entry> entries_;
};

constexpr std::int64_t kHeaderRecord = 1;

// A guard on the appender itself: an append changes the header, the old last
// block and fresh blocks only, and the individual record only for a new pad.
void checkOnlyExpectedRecords(const StagedAppend& append, std::int32_t firstFresh) {
  for (const auto& [record, bytes] : append.notes.staged()) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    bool expected = record == kHeaderRecord || block >= firstFresh || (append.lastBlock && block == *append.lastBlock);
    if (!expected) throw dos::Failure(dos::FileOp::Check, append.notes.name(), "append touched another note pad");
  }
  if (append.lastBlock && !append.indiv.staged().empty())
    throw dos::Failure(dos::FileOp::Check, append.indiv.name(), "append changed an individual that has notes");
}

// Block b's 256 bytes as the append left them.
dos::Bytes stagedBlock(StagedRecordFile& notes, std::int32_t block) {
  std::int64_t first = paf::NotesFile::firstRecordOf(block);
  dos::Bytes bytes = notes.read(first);
  dos::Bytes second = notes.read(first + 1);
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

std::int64_t blockRecord(std::int32_t block) { return static_cast<std::int64_t>(block) + 1; }

JournalWrite planned(JournalFile file, dos::RecordFile& onDisk, std::int64_t record, dos::Bytes after) {
  return {file, record, onDisk.read(record), std::move(after)};
}

}  // namespace

CommitPlan planCommit(const StagedAppend& append) {
  auto firstFresh = static_cast<std::int32_t>(append.oldHighestBlock + 1);
  checkOnlyExpectedRecords(append, firstFresh);
  CommitPlan plan;
  // The old last block is never among the fresh ones, even when the header did
  // not count it: it belongs to the note pad and is written last.
  std::set<std::int32_t> fresh;
  for (const auto& [record, bytes] : append.notes.staged()) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    if (record != kHeaderRecord && block >= firstFresh && block != append.lastBlock) fresh.insert(block);
  }
  for (std::int32_t block : fresh)
    plan.fresh.push_back(planned(JournalFile::Notes, append.noteBlocks, blockRecord(block), stagedBlock(append.notes, block)));
  if (const dos::Bytes* header = append.notes.stagedRecord(kHeaderRecord))
    plan.header.push_back(planned(JournalFile::Notes, append.notes.file(), kHeaderRecord, *header));
  if (append.lastBlock) {
    plan.linking.push_back(planned(JournalFile::Notes, append.noteBlocks, blockRecord(*append.lastBlock),
                                   stagedBlock(append.notes, *append.lastBlock)));
  } else {
    for (const auto& [record, bytes] : append.indiv.staged())
      plan.linking.push_back(planned(JournalFile::Individuals, append.indiv.file(), record, bytes));
  }
  return plan;
}

std::vector<JournalWrite> CommitPlan::all() const {
  std::vector<JournalWrite> writes = fresh;
  writes.insert(writes.end(), header.begin(), header.end());
  writes.insert(writes.end(), linking.begin(), linking.end());
  return writes;
}

void commitAppend(const StagedAppend& append, const CommitPlan& plan) {
  UndoLog undo;
  try {
    for (const JournalWrite& block : plan.fresh) append.noteBlocks.write(block.record, block.after);
    if (!plan.fresh.empty()) append.noteBlocks.flush();
    for (const JournalWrite& header : plan.header) undo.overwrite(append.notes.file(), header.record, header.after);
    for (const JournalWrite& link : plan.linking) {
      dos::RecordFile& file = link.file == JournalFile::Individuals ? append.indiv.file() : append.noteBlocks;
      undo.overwrite(file, link.record, link.after);
    }
  } catch (...) {
    // Not handled here: the note pads are put back and the failure goes on.
    undo.putBack();
    throw;
  }
}

}  // namespace append
