#include "journal/undo_check.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "dos/record_files.h"
#include "paf/individual_file.h"
#include "paf/notes_file.h"

namespace journal {

namespace {

const char* fileNameOf(JournalFile file) { return file == JournalFile::Individuals ? "indiv2.dat" : "notes2.dat"; }

std::string recordWords(const RecordHistory& history) {
  if (history.file == JournalFile::Individuals)
    return "the record of RIN " + std::to_string(history.record - 1) + " in indiv2.dat";
  if (history.unit == paf::kNotesRecordLength && history.record == 1) return "the header of notes2.dat";
  if (history.unit == 2 * paf::kNotesRecordLength)
    return "note block " + std::to_string(history.record - 1) + " of notes2.dat";
  return "record " + std::to_string(history.record) + " of notes2.dat";
}

bool allZero(const dos::Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The run may have stopped or been cut off in its last batch's writes.
bool lastBatchOpen(const JournalContents& journal) { return !journal.finished(); }

std::uint64_t lengthAfter(const JournalBatch& batch, JournalFile file) {
  return file == JournalFile::Individuals ? batch.seal.indivLengthAfter : batch.seal.notesLengthAfter;
}

std::string checkLengths(UndoDatabase& db, const JournalContents& journal, UndoCheck& check) {
  const bool loose = lastBatchOpen(journal) || journal.undoBegun;
  for (JournalFile file : {JournalFile::Individuals, JournalFile::Notes}) {
    const bool made = file == JournalFile::Notes && !journal.start.notesExisted;
    const std::string name = fileNameOf(file);
    if (!db.present(file)) {
      if (!made || !journal.undoBegun) return name + " is missing";
      continue;
    }
    const std::uint64_t now = db.length(file), before = lengthBefore(journal, file);
    // An import writes only within the records of indiv2.dat: a file of
    // another length is not the one it wrote, and cutting it back would lose
    // individuals.
    if (file == JournalFile::Individuals && now != before)
      return name + " is " + (now > before ? "longer" : "shorter") + " (" + std::to_string(now) +
             " bytes) than that import found and left it (" + std::to_string(before) + ")";
    const std::uint64_t last = lengthAfter(journal.batches.back(), file);
    std::uint64_t longest = before;
    for (const JournalBatch& batch : journal.batches) longest = std::max(longest, lengthAfter(batch, file));
    if (now != before || made) check.asBefore = false;
    if (loose ? now > longest : now > last && now != before)
      return name + " is longer (" + std::to_string(now) + " bytes) than that import left it (" +
             std::to_string(loose ? longest : last) + ")";
    if (loose ? now < before : now < last && now != before)
      return name + " is shorter (" + std::to_string(now) + " bytes) than that import left it (" +
             std::to_string(loose ? before : last) + ")";
  }
  return "";
}

}  // namespace

std::string lengthChangedWithoutABatch(UndoDatabase& db, const JournalContents& journal) {
  for (JournalFile file : {JournalFile::Individuals, JournalFile::Notes}) {
    const std::uint64_t now = db.present(file) ? db.length(file) : 0, before = lengthBefore(journal, file);
    if (now != before)
      return std::string(fileNameOf(file)) + " is " + (now > before ? "longer" : "shorter") + " (" +
             std::to_string(now) + " bytes) than before that import (" + std::to_string(before) + ")";
  }
  return "";
}

namespace {

// Whether a record holds what the journal allows it to hold now.
bool knownState(const JournalContents& journal, const RecordHistory& history, const dos::Bytes& now) {
  if (bytesDigest(now, journal.form) == history.lastAfter) return true;
  if (journal.undoBegun && now == history.original) return true;
  if (lastBatchOpen(journal) && history.beforeInLast && now == *history.beforeInLast) return true;
  // A fresh block past the old end that a cut-off write never reached.
  return (lastBatchOpen(journal) || journal.undoBegun) && history.offset() >= lengthBefore(journal, history.file) &&
         allZero(now);
}

}  // namespace

std::string UndoDatabase::name(JournalFile file) const { return dataDir_ + fileNameOf(file); }

bool UndoDatabase::present(JournalFile file) {
  auto known = present_.find(file);
  if (known == present_.end())
    known = present_.emplace(file, open_.count(file) > 0 || files_.probeLength(name(file), dos::Access::ReadWrite))
                .first;
  return known->second;
}

dos::RecordFile& UndoDatabase::whole(JournalFile file) {
  auto& slot = open_[file];
  if (!slot) slot = files_.openRecords(name(file), 1, dos::Access::ReadWriteAlone);
  return *slot;
}

dos::RecordFile& UndoDatabase::open(JournalFile file, std::size_t unit) {
  auto& slot = units_[{file, unit}];
  if (!slot) slot = std::make_unique<dos::GroupedRecords>(whole(file), unit, name(file));
  return *slot;
}

void UndoDatabase::flush() {
  for (auto& [key, file] : open_) file->flush();
}

// What was found of the files goes with them: opened again, they are looked
// at as they are then.
void UndoDatabase::close() {
  units_.clear();
  for (auto& [key, file] : open_) file->close();
  open_.clear();
  present_.clear();
}

void UndoDatabase::remove(JournalFile file) {
  close();
  files_.remove(name(file));
  present_[file] = false;
}

std::uint64_t lengthBefore(const JournalContents& journal, JournalFile file) {
  return file == JournalFile::Individuals ? journal.start.indivLength : journal.start.notesLength;
}

std::vector<RecordHistory> historiesOf(const JournalContents& journal) {
  using Key = std::tuple<JournalFile, std::size_t, std::int64_t>;
  std::map<Key, std::size_t> index;
  std::vector<RecordHistory> histories;
  for (std::size_t b = 0; b < journal.batches.size(); ++b) {
    const bool last = b + 1 == journal.batches.size();
    for (const WriteRecord& write : journal.batches[b].writes) {
      Key key{write.file, write.before.size(), write.record};
      auto [at, fresh] = index.emplace(key, histories.size());
      if (fresh) histories.push_back({write.file, write.before.size(), write.record, write.before, 0, {}, write.phase});
      RecordHistory& history = histories[at->second];
      history.lastAfter = write.afterDigest;
      history.phase = write.phase;
      if (last) history.beforeInLast = write.before;
    }
  }
  return histories;
}

namespace {

// The first note block past notes2.dat's old end, up to its end now, with
// bytes that no batch wrote and that hold anything: the restore would cut
// them off, so the journal's old length is not this file's. What the
// import's fresh blocks passed over (past a header that counts more blocks
// than the file held, or the unused second record of a header it made)
// holds zeros.
std::optional<std::int64_t> unwrittenBlockPastOldEnd(UndoDatabase& db, const JournalContents& journal,
                                                     const std::vector<RecordHistory>& histories) {
  constexpr std::uint64_t kPiece = paf::kNotesRecordLength;  // every unit is a whole number of records
  if (!db.present(JournalFile::Notes)) return std::nullopt;
  const std::uint64_t before = lengthBefore(journal, JournalFile::Notes), now = db.length(JournalFile::Notes);
  std::set<std::uint64_t> written;  // the 128-byte records, numbered from 0, some batch wrote
  for (const RecordHistory& history : histories)
    if (history.file == JournalFile::Notes)
      for (std::uint64_t at = history.offset(); at < history.offset() + history.unit; at += kPiece)
        written.insert(at / kPiece);
  for (std::uint64_t piece = before / kPiece; piece * kPiece < now; ++piece) {
    if (piece * kPiece < before || written.count(piece)) continue;
    const dos::Bytes bytes = db.open(JournalFile::Notes, 1)
                                 .readRun(static_cast<std::int64_t>(piece * kPiece + 1),
                                          static_cast<std::size_t>(std::min(kPiece, now - piece * kPiece)));
    if (!allZero(bytes)) return static_cast<std::int64_t>(piece / 2);
  }
  return std::nullopt;
}

}  // namespace

UndoCheck checkDatabase(UndoDatabase& db, const JournalContents& journal, const std::vector<RecordHistory>& histories) {
  UndoCheck check;
  check.changed = checkLengths(db, journal, check);
  if (!check.changed.empty()) return check;
  if (auto block = unwrittenBlockPastOldEnd(db, journal, histories)) {
    check.changed = "note block " + std::to_string(*block) +
                    " of notes2.dat lies past the length that import found, and holds what no batch of it wrote";
    return check;
  }
  // A record put back as it was before the import, by something else, is
  // a change too, unless the whole database is back as it was.
  std::string putBackSince;
  for (const RecordHistory& history : histories) {
    const std::uint64_t before = lengthBefore(journal, history.file);
    if (!db.present(history.file) || history.offset() >= db.length(history.file)) {
      if (history.offset() < before) check.asBefore = false;
      continue;  // past the end: nothing of it to check or keep
    }
    dos::Bytes now = db.open(history.file, history.unit).read(history.record);
    if (now != history.original) check.asBefore = false;
    if (knownState(journal, history, now)) continue;
    if (now != history.original) {
      check.changed = recordWords(history) + " has changed since that import";
      return check;
    }
    if (putBackSince.empty()) putBackSince = recordWords(history) + " has changed since that import";
  }
  if (!check.asBefore) check.changed = putBackSince;
  return check;
}

std::optional<std::string> referencePastOldEnd(UndoDatabase& db, const JournalContents& journal,
                                               const std::vector<RecordHistory>& histories) {
  std::map<std::pair<JournalFile, std::int64_t>, const dos::Bytes*> putBack;  // by file and byte offset
  const dos::Bytes* oldHeader = nullptr;
  for (const RecordHistory& history : histories) {
    putBack[{history.file, static_cast<std::int64_t>(history.offset())}] = &history.original;
    if (history.file == JournalFile::Notes && history.unit == paf::kNotesRecordLength && history.record == 1)
      oldHeader = &history.original;
  }
  std::int64_t highest = 0;
  const bool notesBefore = journal.start.notesExisted && db.present(JournalFile::Notes);
  if (notesBefore && journal.start.notesLength > 0) {
    dos::Bytes header = oldHeader ? *oldHeader : db.open(JournalFile::Notes, paf::kNotesRecordLength).read(1);
    highest = static_cast<std::int64_t>(paf::decodeNotesFileHeader(header).highestBlock);
  }
  // Records of `unit` bytes from `first` to the old end of `file`, as they
  // would be put back, a run at a time.
  auto scan = [&](JournalFile file, std::size_t unit, std::int64_t first, std::int64_t last,
                  auto&& look) -> std::optional<std::string> {
    constexpr std::size_t kPerRead = 1024;
    dos::Bytes run;
    dos::RecordFile& records = db.open(file, unit);
    for (std::int64_t at = first; at <= last; at += kPerRead) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(kPerRead, last - at + 1));
      records.readRunInto(at, count, run);
      for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t record = at + static_cast<std::int64_t>(i);
        auto kept = putBack.find({file, (record - 1) * static_cast<std::int64_t>(unit)});
        const std::uint8_t* bytes = kept != putBack.end() && kept->second->size() == unit ? kept->second->data()
                                                                                           : run.data() + i * unit;
        if (auto words = look(record, bytes)) return words;
      }
    }
    return std::nullopt;
  };
  // The import refused a database with a reference past the end of
  // notes2.dat: the restore, which cuts the file back, must leave none.
  const auto fitsOldFile = [&](std::int16_t ref) {
    return ref <= 0 || (static_cast<std::uint64_t>(ref) + 1) * 2 * paf::kNotesRecordLength <= journal.start.notesLength;
  };
  const auto individuals = static_cast<std::int64_t>(journal.start.indivLength / paf::kIndividualRecordLength);
  const std::int64_t held =
      std::min<std::int64_t>(highest, static_cast<std::int64_t>(journal.start.notesLength / 256) - 1);
  const std::string past =
      ", past the " + std::to_string(std::max<std::int64_t>(held, 0)) + " blocks notes2.dat held before that import";
  std::vector<std::int16_t> notesRefs;  // the starts of the note pads, to follow their chains
  if (auto words = scan(JournalFile::Individuals, paf::kIndividualRecordLength, 2, individuals,
                        [&](std::int64_t record, const std::uint8_t* bytes) -> std::optional<std::string> {
                          std::int16_t ref = paf::readInt16(bytes + paf::kNotesRefOffset);
                          if (ref > 0) notesRefs.push_back(ref);
                          if (ref <= highest && fitsOldFile(ref)) return std::nullopt;
                          return "the notes of RIN " + std::to_string(record - 1) + " begin at block " +
                                 std::to_string(ref) + past;
                        }))
    return words;
  if (!notesBefore) return std::nullopt;
  const std::int64_t blocks =
      std::min<std::int64_t>(highest, static_cast<std::int64_t>(journal.start.notesLength / 256) - 1);
  std::vector<std::int16_t> nextOf(static_cast<std::size_t>(std::max<std::int64_t>(blocks, 0)) + 1, 0);
  scan(JournalFile::Notes, 2 * paf::kNotesRecordLength, 2, blocks + 1,
       [&](std::int64_t record, const std::uint8_t* bytes) -> std::optional<std::string> {
         nextOf[static_cast<std::size_t>(record - 1)] = paf::readInt16(bytes);
         return std::nullopt;
       });
  // Only the links of the chains count, as for the import that looked at
  // them: a block no note pad reaches (left over by an import that did not
  // finish) may name any block.
  std::vector<bool> followed(nextOf.size(), false);
  for (std::int16_t block : notesRefs) {
    while (block >= 1 && static_cast<std::size_t>(block) < nextOf.size() && !followed[static_cast<std::size_t>(block)]) {
      followed[static_cast<std::size_t>(block)] = true;
      std::int16_t next = nextOf[static_cast<std::size_t>(block)];
      if (next > highest || !fitsOldFile(next))
        return "note block " + std::to_string(block) + " leads to block " + std::to_string(next) + past;
      block = next;
    }
  }
  return std::nullopt;
}

}  // namespace journal
