#include "append/append_commit.h"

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
void checkOnlyExpectedRecords(const StagedAppend& append, std::int64_t firstFresh) {
  for (const auto& [record, bytes] : append.notes.staged()) {
    bool expected = record == kHeaderRecord || record >= firstFresh ||
                    (append.lastBlock && paf::NotesFile::blockOfFirstRecord(record) == *append.lastBlock);
    if (!expected) throw dos::Failure(dos::FileOp::Check, append.notes.name(), "append touched another note pad");
  }
  if (append.lastBlock && !append.indiv.staged().empty())
    throw dos::Failure(dos::FileOp::Check, append.indiv.name(), "append changed an individual that has notes");
}

void writeFreshBlocks(const StagedAppend& append, std::int64_t firstFresh) {
  bool any = false;
  for (const auto& [record, bytes] : append.notes.staged()) {
    if (record < firstFresh) continue;
    append.notes.file().write(record, bytes);
    any = true;
  }
  if (any) append.notes.file().flush();
}

void overwriteStaged(UndoLog& undo, StagedRecordFile& staged, std::int64_t record) {
  if (const dos::Bytes* bytes = staged.stagedRecord(record)) undo.overwrite(staged.file(), record, *bytes);
}

// The old last block takes its new text while its nextBlock keeps the value
// on disk, 0: the note pad still ends in it.
void extendLastBlock(UndoLog& undo, StagedRecordFile& notes, std::int32_t lastBlock) {
  std::int64_t first = paf::NotesFile::firstRecordOf(lastBlock);
  if (const dos::Bytes* staged = notes.stagedRecord(first)) {
    dos::Bytes unlinked = *staged;
    dos::Bytes onDisk = notes.file().read(first);
    unlinked[0] = onDisk[0];
    unlinked[1] = onDisk[1];
    undo.overwrite(notes.file(), first, unlinked);
  }
  overwriteStaged(undo, notes, first + 1);
}

}  // namespace

void commitAppend(const StagedAppend& append) {
  std::int64_t firstFresh = paf::NotesFile::firstRecordOf(0) + 2 * (append.oldHighestBlock + 1);
  checkOnlyExpectedRecords(append, firstFresh);
  UndoLog undo;
  try {
    writeFreshBlocks(append, firstFresh);
    overwriteStaged(undo, append.notes, kHeaderRecord);
    if (append.lastBlock) {
      extendLastBlock(undo, append.notes, *append.lastBlock);
      overwriteStaged(undo, append.notes, paf::NotesFile::firstRecordOf(*append.lastBlock));
    } else {
      for (const auto& [record, bytes] : append.indiv.staged()) undo.overwrite(append.indiv.file(), record, bytes);
    }
  } catch (...) {
    // Not handled here: the note pads are put back and the failure goes on.
    undo.putBack();
    throw;
  }
}

}  // namespace append
