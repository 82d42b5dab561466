#include "append/append_commit.h"

#include <set>
#include <vector>

#include "paf/notes_file.h"

namespace append {

namespace {

// Every record the commit overwrites, with the bytes it held before.
class UndoLog {
 public:
  // Writes `after` over `record`, which holds `before`, unless they are the
  // same. Not flushed: see flush().
  void overwrite(dos::RecordFile& file, std::int64_t record, const dos::Bytes& before, const dos::Bytes& after) {
    if (before == after) return;
    entries_.push_back({&file, record, before});
    file.write(record, after);
  }

  // Flushes every file written since the last flush.
  void flush() {
    for (; flushed_ < entries_.size(); ++flushed_) {
      dos::RecordFile* file = entries_[flushed_].file;
      bool again = false;
      for (std::size_t later = flushed_ + 1; later < entries_.size(); ++later) again |= entries_[later].file == file;
      if (!again) file->flush();
    }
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
  std::size_t flushed_ = 0;
};

constexpr std::int64_t kHeaderRecord = 1;

// A guard on the appender itself: an append changes the header, the old last
// blocks and fresh blocks only, and individual records only for new pads.
void checkOnlyExpectedRecords(const StagedAppend& append, std::int32_t firstFresh) {
  for (const auto& [record, bytes] : append.notes.staged()) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    bool expected = record == kHeaderRecord || block >= firstFresh || append.pads.lastBlocks.count(block) > 0;
    if (!expected) throw dos::Failure(dos::FileOp::Check, append.notes.name(), "append touched another note pad");
  }
  for (const auto& [record, bytes] : append.indiv.staged())
    if (append.pads.newPadRecords.count(record) == 0)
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

// Block b's 256 bytes as they were before the append.
dos::Bytes originalBlock(StagedRecordFile& notes, std::int32_t block) {
  std::int64_t first = paf::NotesFile::firstRecordOf(block);
  dos::Bytes bytes = notes.original(first);
  const dos::Bytes& second = notes.original(first + 1);
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

std::int64_t blockRecord(std::int32_t block) { return static_cast<std::int64_t>(block) + 1; }

// The old last blocks are never among them, even when the header did not
// count them: each belongs to its note pad and is written last, with its undo.
void writeFreshBlocks(const StagedAppend& append, std::int32_t firstFresh) {
  std::set<std::int32_t> fresh;
  for (const auto& [record, bytes] : append.notes.staged()) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    if (record != kHeaderRecord && block >= firstFresh && append.pads.lastBlocks.count(block) == 0)
      fresh.insert(block);
  }
  // Blocks that follow one another go in one write.
  for (auto block = fresh.begin(); block != fresh.end();) {
    std::int32_t first = *block;
    dos::Bytes run;
    for (std::int32_t next = first; block != fresh.end() && *block == next; ++block, ++next) {
      dos::Bytes bytes = stagedBlock(append.notes, next);
      run.insert(run.end(), bytes.begin(), bytes.end());
    }
    append.noteBlocks.writeRun(blockRecord(first), run);
  }
  if (!fresh.empty()) append.noteBlocks.flush();
}

}  // namespace

void commitAppend(const StagedAppend& append) {
  auto firstFresh = static_cast<std::int32_t>(append.oldHighestBlock + 1);
  checkOnlyExpectedRecords(append, firstFresh);
  UndoLog undo;
  try {
    writeFreshBlocks(append, firstFresh);
    if (const dos::Bytes* header = append.notes.stagedRecord(kHeaderRecord))
      undo.overwrite(append.notes.file(), kHeaderRecord, append.notes.original(kHeaderRecord), *header);
    undo.flush();
    for (std::int32_t last : append.pads.lastBlocks)
      undo.overwrite(append.noteBlocks, blockRecord(last), originalBlock(append.notes, last),
                     stagedBlock(append.notes, last));
    for (const auto& [record, bytes] : append.indiv.staged())
      undo.overwrite(append.indiv.file(), record, append.indiv.original(record), bytes);
    undo.flush();
  } catch (...) {
    // Not handled here: the note pads are put back and the failure goes on.
    undo.putBack();
    throw;
  }
}

}  // namespace append
