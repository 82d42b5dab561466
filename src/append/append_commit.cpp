#include "append/append_commit.h"

#include <algorithm>
#include <set>
#include <vector>

#include "paf/notes_file.h"

namespace append {

void AppendedPads::addNewPad(std::int64_t record) {
  auto at = std::lower_bound(newPadRecords.begin(), newPadRecords.end(), record);
  if (at == newPadRecords.end() || *at != record) newPadRecords.insert(at, record);
}

bool AppendedPads::isNewPad(std::int64_t record) const {
  return std::binary_search(newPadRecords.begin(), newPadRecords.end(), record);
}

namespace {

// Every record the commit overwrites, with the bytes it held before.
class UndoLog {
 public:
  // Writes `after` over `record`, which holds `before`, unless they are the
  // same. Not flushed: see flush().
  void overwrite(dos::RecordFile& file, std::int64_t record, std::span<const std::uint8_t> before,
                 std::span<const std::uint8_t> after) {
    if (std::equal(before.begin(), before.end(), after.begin(), after.end())) return;
    entries_.push_back({&file, record, before});
    written_.assign(after.begin(), after.end());
    file.write(record, written_);
  }

  // Flushes every file written since the last flush, once each, in the
  // order of their last writes. A batch writes thousands of records to two
  // files: the files are found from the end.
  void flush() {
    std::vector<dos::RecordFile*> files;  // the last written first
    for (std::size_t at = entries_.size(); at-- > flushed_;)
      if (std::find(files.begin(), files.end(), entries_[at].file) == files.end()) files.push_back(entries_[at].file);
    flushed_ = entries_.size();
    for (auto file = files.rbegin(); file != files.rend(); ++file) (*file)->flush();
  }

  // Best effort: a put-back that fails too must not hide the first failure.
  void putBack() noexcept {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      try {
        entry->file->write(entry->record, dos::Bytes(entry->before.begin(), entry->before.end()));
        entry->file->flush();
      } catch (...) {
        // passed over: the first failure is the one that goes on
      }
    }
  }

 private:
  // `before` lies in the commit's plan, which outlives the commit.
  struct Entry {
    dos::RecordFile* file;
    std::int64_t record;
    std::span<const std::uint8_t> before;
  };
  std::vector<Entry> entries_;
  dos::Bytes written_;  // the record being written, in room kept from one to the next
  std::size_t flushed_ = 0;
};

constexpr std::int64_t kHeaderRecord = 1;

// A guard on the appender itself: an append changes the header, the old last
// blocks and fresh blocks only, and individual records only for new pads.
void checkOnlyExpectedRecords(const StagedAppend& append, std::int32_t firstFresh) {
  const FlatRecords& flat = append.notes.freshRecords();
  if (flat.end() > flat.first() && paf::NotesFile::blockOfFirstRecord(flat.first()) < firstFresh)
    throw dos::Failure(dos::FileOp::Check, append.notes.name(), "append touched another note pad");
  for (const auto& [record, bytes] : append.notes.staged()) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    bool expected = record == kHeaderRecord || block >= firstFresh || append.pads.lastBlocks.count(block) > 0;
    if (!expected) throw dos::Failure(dos::FileOp::Check, append.notes.name(), "append touched another note pad");
  }
  for (const auto& [record, bytes] : append.indiv.staged())
    if (!append.pads.isNewPad(record))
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
  std::span<const std::uint8_t> one = notes.original(first);
  dos::Bytes bytes(one.begin(), one.end());
  std::span<const std::uint8_t> second = notes.original(first + 1);
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

std::int64_t blockRecord(std::int32_t block) { return static_cast<std::int64_t>(block) + 1; }

// Fresh blocks past the end of the file held nothing; those within it are
// read, for the undo journal, and kept in the plan.
std::span<const std::uint8_t> freshBefore(StagedRecordFile& notes, std::int32_t block, std::uint64_t fileLength,
                                          CommitPlan& plan) {
  static const dos::Bytes kNothing(256, 0);
  if (static_cast<std::uint64_t>(block) * 256 >= fileLength) return kNothing;
  return plan.before.emplace_back(originalBlock(notes, block));
}

}  // namespace

CommitPlan planCommit(const StagedAppend& append) {
  auto firstFresh = static_cast<std::int32_t>(append.oldHighestBlock + 1);
  checkOnlyExpectedRecords(append, firstFresh);
  CommitPlan plan;
  // The old last blocks are never among the fresh ones, even when the header
  // did not count them: each belongs to its note pad and is written last.
  const std::set<std::int32_t>& lastBlocks = append.pads.lastBlocks;
  const bool lastAmongFresh = !lastBlocks.empty() && *lastBlocks.rbegin() >= firstFresh;
  auto isFresh = [&](std::int64_t record) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    return record != kHeaderRecord && block >= firstFresh && (!lastAmongFresh || lastBlocks.count(block) == 0);
  };
  // In block order, each once: the records held one by one, then those held
  // flat (a batch holds none of the first kind past the flat ones, as a rule).
  std::vector<std::int32_t> fresh;
  auto take = [&](std::int64_t record) {
    std::int32_t block = paf::NotesFile::blockOfFirstRecord(record);
    if (isFresh(record) && (fresh.empty() || fresh.back() != block)) fresh.push_back(block);
  };
  for (const auto& [record, bytes] : append.notes.staged()) take(record);
  const FlatRecords& flat = append.notes.freshRecords();
  fresh.reserve(fresh.size() + static_cast<std::size_t>(flat.heldCount() / 2 + 1));
  for (std::int64_t record = flat.first(); record < flat.end(); ++record)
    if (flat.holds(record)) take(record);
  if (!std::is_sorted(fresh.begin(), fresh.end())) {
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
  }
  auto kept = [&](dos::Bytes bytes) -> std::span<const std::uint8_t> { return plan.before.emplace_back(std::move(bytes)); };
  auto keptCopy = [&](std::span<const std::uint8_t> bytes) { return kept(dos::Bytes(bytes.begin(), bytes.end())); };
  // A fresh block held whole in the flat buffer is written from there.
  auto after = [&](std::int32_t block) -> std::span<const std::uint8_t> {
    std::int64_t first = paf::NotesFile::firstRecordOf(block);
    if (flat.holds(first) && flat.holds(first + 1)) return flat.at(first, 2);
    return kept(stagedBlock(append.notes, block));
  };
  const std::uint64_t fileLength = fresh.empty() ? 0 : append.notes.file().length();
  plan.fresh.reserve(fresh.size());
  for (std::int32_t block : fresh)
    plan.fresh.push_back(
        {journal::JournalFile::Notes, blockRecord(block), freshBefore(append.notes, block, fileLength, plan), after(block)});
  if (auto header = append.notes.stagedRecord(kHeaderRecord))
    plan.header.push_back({journal::JournalFile::Notes, kHeaderRecord, keptCopy(append.notes.original(kHeaderRecord)), *header});
  for (std::int32_t last : append.pads.lastBlocks)
    plan.linking.push_back({journal::JournalFile::Notes, blockRecord(last), kept(originalBlock(append.notes, last)),
                            kept(stagedBlock(append.notes, last))});
  // Each individual record as it was, read first for all of them, is then
  // pointed at where the batch keeps it (a batch of 1024 new pads, no copies).
  for (const auto& entry : append.indiv.staged()) append.indiv.original(entry.record);
  for (const auto& [record, bytes] : append.indiv.staged())
    plan.linking.push_back({journal::JournalFile::Individuals, record, append.indiv.original(record), bytes});
  return plan;
}

namespace {

// Fresh blocks that follow one another go in one write of up to 256 KB: a
// few writes for a batch of megabytes, and no second copy of all of it.
// Nothing refers to them before the header is written, so a write cut short
// leaves nothing but unused blocks.
constexpr std::size_t kFreshWrite = 256 << 10;

void writeFreshBlocks(const StagedAppend& append, const std::vector<journal::JournalWrite>& fresh) {
  for (auto block = fresh.begin(); block != fresh.end();) {
    std::int64_t first = block->record;
    auto end = block;
    std::size_t size = 0;
    for (std::int64_t next = first; end != fresh.end() && end->record == next && size < kFreshWrite; ++end, ++next)
      size += end->after.size();
    dos::Bytes run;
    run.reserve(size);  // written once, not grown
    for (; block != end; ++block) run.insert(run.end(), block->after.begin(), block->after.end());
    append.noteBlocks.writeRun(first, run);
  }
  if (!fresh.empty()) append.noteBlocks.flush();
}

}  // namespace

void commitAppend(const StagedAppend& append, const CommitPlan& plan) {
  UndoLog undo;
  try {
    writeFreshBlocks(append, plan.fresh);
    for (const journal::JournalWrite& header : plan.header)
      undo.overwrite(append.notes.file(), header.record, header.before, header.after);
    undo.flush();
    for (const journal::JournalWrite& link : plan.linking) {
      dos::RecordFile& file = link.file == journal::JournalFile::Individuals ? append.indiv.file() : append.noteBlocks;
      undo.overwrite(file, link.record, link.before, link.after);
    }
    undo.flush();
  } catch (...) {
    // Not handled here: the note pads are put back and the failure goes on.
    undo.putBack();
    throw;
  }
}

}  // namespace append
