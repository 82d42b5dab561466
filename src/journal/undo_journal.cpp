#include "journal/undo_journal.h"

#include <algorithm>
#include <cstring>

#include "journal/import_log.h"
#include "paf/notes_file.h"

namespace journal {

namespace {

std::string journalName(const std::string& dataDir) { return dataDir + kUndoFileName; }

bool heldOnlyZeros(std::span<const std::uint8_t> before) {
  static const std::uint8_t kZeros[kJournalDataLength] = {};
  return !before.empty() && before.size() <= kJournalDataLength && std::memcmp(before.data(), kZeros, before.size()) == 0;
}

// Far more records than any run writes (every block and every individual of
// the largest database, several times over): a longer file is no journal of
// this program, and is not read into memory.
constexpr std::uint64_t kMostRecords = std::uint64_t{1} << 20;

// notes2.dat up to the end of its last block, 32767: as long as an import
// leaves it, at most, when it was no longer before.
constexpr std::uint64_t kNotesLengthMost = (static_cast<std::uint64_t>(paf::kMaxBlock) + 1) * 2 * paf::kNotesRecordLength;

// Of a journal longer than any this program writes only the start is read,
// to name the import: the rest is not read through.
std::uint64_t recordsToRead(std::uint64_t count) { return count > kMostRecords ? 1 : count; }

// Reads the records one after another and keeps what they say. A record that
// does not check ends what the journal says; the rest is read only to tell a
// tail cut off while it was written (nothing after it but its own batch)
// from damage in the middle (a later batch or a seal follows).
class JournalScanner {
 public:
  void take(std::uint64_t index, std::span<const std::uint8_t> bytes) {
    if (index == 0) return takeStart(bytes);
    if (!contents_.damage.empty()) return;
    std::optional<DecodedRecord> decoded = decodeRecord(bytes, index, contents_.form);
    if (decoded && decoded->runId != contents_.runId) decoded.reset();
    if (!decoded && decodeRecord(bytes, index, otherForm()))
      return damage("record " + std::to_string(index + 1) + " is kept by another digest than its start");
    if (firstBad_) {
      passedOver(index, decoded);
      return;
    }
    if (!decoded) {
      // A record of this journal written whole (its digest there) and
      // changed since: no cut-off write leaves one.
      if (wholeButChanged(index, bytes)) return damage("record " + std::to_string(index + 1) + " does not check");
      firstBad_ = index;
      return;
    }
    follow(index, decoded->record);
  }

  bool done() const { return !contents_.damage.empty(); }

  JournalContents finish(std::uint64_t count) {
    if (count == 0) damage("it is empty");
    if (count > kMostRecords) damage("it is longer than any journal this program writes");
    return std::move(contents_);
  }

 private:
  // The start decides the journal's form: the digest it checks with, today's
  // or version 1.0.0's, and the run id that form gives it.
  void takeStart(std::span<const std::uint8_t> bytes) {
    for (DigestForm form : {DigestForm::Lanes, DigestForm::Bytewise}) {
      std::optional<DecodedRecord> decoded = decodeRecord(bytes, 0, form);
      if (!decoded || !std::holds_alternative<StartRecord>(decoded->record)) continue;
      const StartRecord& start = std::get<StartRecord>(decoded->record);
      if (decoded->runId != runIdOf(start, form)) continue;
      contents_.form = form;
      contents_.runId = decoded->runId;
      contents_.start = start;
      contents_.wholeRecords = 1;
      return;
    }
    damage("its first record does not check");
  }

  DigestForm otherForm() const {
    return contents_.form == DigestForm::Lanes ? DigestForm::Bytewise : DigestForm::Lanes;
  }

  bool wholeButChanged(std::uint64_t index, std::span<const std::uint8_t> bytes) const {
    if (bytes.size() != kJournalRecordLength || !std::equal(bytes.begin(), bytes.begin() + 4, "NUND")) return false;
    auto number = [&](std::size_t at) {
      std::uint64_t value = 0;
      for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
      return value;
    };
    return number(8) == contents_.runId && number(16) == index && number(kJournalRecordLength - 8) != 0;
  }

  void damage(const std::string& words) {
    if (contents_.damage.empty()) contents_.damage = words;
  }

  void follow(std::uint64_t index, const JournalRecord& record) {
    const std::string at = "record " + std::to_string(index + 1);
    if (contents_.undoBegun && !std::holds_alternative<UndoMark>(record)) return damage(at + " follows the undo's mark");
    if (const auto* write = std::get_if<WriteRecord>(&record)) {
      if (contents_.finalSeal) return damage(at + " follows the seal of the run's end");
      pending_.writes.push_back(*write);
    } else if (const auto* fresh = std::get_if<FreshRecords>(&record)) {
      if (contents_.finalSeal) return damage(at + " follows the seal of the run's end");
      // Each of its records, as a write record of it would say: zeros before.
      // No more of them in all than records a journal may hold.
      writesRead_ += fresh->afterDigests.size();
      if (writesRead_ > kMostRecords) return damage("it is longer than any journal this program writes");
      for (std::size_t i = 0; i < fresh->afterDigests.size(); ++i)
        pending_.writes.push_back({fresh->file, WritePhase::Fresh, fresh->firstRecord + static_cast<std::int64_t>(i),
                                   dos::Bytes(fresh->unit, 0), fresh->afterDigests[i]});
    } else if (const auto* seal = std::get_if<BatchSeal>(&record)) {
      if (contents_.finalSeal) return damage(at + " follows the seal of the run's end");
      if (seal->number != contents_.batches.size() + 1 || seal->writes != pending_.writes.size())
        return damage("the seal of batch " + std::to_string(contents_.batches.size() + 1) +
                      " does not match its records");
      if (!lengthsHold(*seal))
        return damage("the lengths the seal of batch " + std::to_string(seal->number) +
                      " gives do not agree with its records and the batches before it");
      pending_.seal = *seal;
      contents_.batches.push_back(std::move(pending_));
      pending_ = JournalBatch{};
      contents_.wholeRecords = index + 1;
    } else if (const auto* seal = std::get_if<FinalSeal>(&record)) {
      if (contents_.finalSeal || !pending_.writes.empty()) return damage(at + " is a seal out of its place");
      if (seal->batches != contents_.batches.size())
        return damage("the run's seal counts " + std::to_string(seal->batches) + " batches and " +
                      std::to_string(contents_.batches.size()) + " are there");
      contents_.finalSeal = *seal;
      contents_.wholeRecords = index + 1;
    } else if (std::holds_alternative<UndoMark>(record)) {
      if (!pending_.writes.empty()) return damage(at + " is a mark out of its place");
      contents_.undoBegun = true;
      contents_.wholeRecords = index + 1;
    } else {
      damage(at + " is a second start");
    }
  }

  // What a batch's seal says of the files' lengths, as an import leaves
  // them: indiv2.dat as long as before the run (an import writes only within
  // its records), notes2.dat never shorter than before the batch and never
  // longer than its last block ends, unless it was before the run (no fresh
  // block lies past it), and every record the batch writes within the file
  // as the batch leaves it.
  bool lengthsHold(const BatchSeal& seal) const {
    const std::uint64_t notesBefore =
        contents_.batches.empty() ? contents_.start.notesLength : contents_.batches.back().seal.notesLengthAfter;
    const std::uint64_t notesMost = std::max(contents_.start.notesLength, kNotesLengthMost);
    if (seal.indivLengthAfter != contents_.start.indivLength || seal.notesLengthAfter < notesBefore ||
        seal.notesLengthAfter > notesMost)
      return false;
    for (const WriteRecord& write : pending_.writes) {
      const std::uint64_t end = static_cast<std::uint64_t>(write.record) * write.before.size();
      if (end > (write.file == JournalFile::Individuals ? seal.indivLengthAfter : seal.notesLengthAfter)) return false;
    }
    return true;
  }

  // After a record that does not check only the records of its own batch
  // may follow, up to its seal: a batch cut off while its journal was
  // written. Anything after that seal means records were lost in the middle.
  void passedOver(std::uint64_t index, const std::optional<DecodedRecord>& decoded) {
    (void)index;
    if (!decoded) return;
    const JournalRecord& record = decoded->record;
    if (sealAfterBad_ || std::holds_alternative<FinalSeal>(record) || std::holds_alternative<UndoMark>(record) ||
        std::holds_alternative<StartRecord>(record)) {
      damage("record " + std::to_string(*firstBad_ + 1) + " does not check");
      return;
    }
    if (std::holds_alternative<BatchSeal>(record)) sealAfterBad_ = true;
  }

  JournalContents contents_;
  JournalBatch pending_;
  std::optional<std::uint64_t> firstBad_;
  bool sealAfterBad_ = false;
  std::uint64_t writesRead_ = 0;  // the records the fresh-block records stand for
};

}  // namespace

namespace {

// Which of the imports begun alike this one is (journal_records.h): one
// after those NOTEIN.LOG holds. They were all logged within moments, so the
// log's end holds them (a log of any length costs the import one short
// read); 0, unknown, when it cannot tell, or the log cannot be read.
std::uint64_t sameStartNumber(dos::FileSystem& files, const std::string& dataDir, const StartRecord& start) {
  constexpr std::uint64_t kLogTail = std::uint64_t{4} << 20;  // thousands of lines
  try {
    const ImportLogLines lines = findStartLogLines(files, dataDir, keptStart(start), kLogTail);
    return lines.allAlike ? lines.alike + 1 : 0;
  } catch (const dos::Failure&) {
    return 0;
  }
}

}  // namespace

UndoJournal UndoJournal::begin(dos::FileSystem& files, const std::string& dataDir, const StartRecord& start) {
  StartRecord numbered = start;
  numbered.sameStartNumber = sameStartNumber(files, dataDir, start);
  const std::string name = journalName(dataDir);
  files.replaceFile(name, "");
  auto file = files.openRecords(name, kJournalRecordLength, dos::Access::ReadWrite);
  UndoJournal journal(std::move(file), runIdOf(numbered), 0, 0);
  journal.append(numbered);
  return journal;
}

UndoJournal UndoJournal::resume(dos::FileSystem& files, const std::string& dataDir) {
  const std::string name = journalName(dataDir);
  auto file = files.openRecords(name, kJournalRecordLength, dos::Access::ReadWrite);
  const std::uint64_t count = file->length() / kJournalRecordLength;
  std::optional<DecodedRecord> start = count ? decodeRecord(file->read(1), 0) : std::nullopt;
  std::optional<DecodedRecord> last =
      count ? decodeRecord(file->read(static_cast<std::int64_t>(count)), count - 1) : std::nullopt;
  const bool whole = start && std::holds_alternative<StartRecord>(start->record) && last &&
                     last->runId == start->runId && file->length() % kJournalRecordLength == 0;
  if (whole && std::holds_alternative<StartRecord>(last->record))
    return UndoJournal(std::move(file), start->runId, count, 0);
  if (whole && std::holds_alternative<BatchSeal>(last->record))
    return UndoJournal(std::move(file), start->runId, count, std::get<BatchSeal>(last->record).number);
  throw dos::Failure(dos::FileOp::Check, name, "the undo journal is not whole");
}

UndoJournal UndoJournal::openForUndo(dos::FileSystem& files, const std::string& dataDir,
                                     const JournalContents& journal) {
  auto file = files.openRecords(journalName(dataDir), kJournalRecordLength, dos::Access::ReadWrite);
  return UndoJournal(std::move(file), journal.runId, 0, 0, journal.form);
}

void UndoJournal::append(const JournalRecord& record) {
  dos::Bytes out;
  encodeRecord(record, runId_, next_, out, form_);
  file_->write(static_cast<std::int64_t>(next_ + 1), out);
  ++next_;
  file_->flush();
}

void UndoJournal::addBatch(const std::vector<JournalWrite>& fresh, const std::vector<JournalWrite>& header,
                           const std::vector<JournalWrite>& linking, const BatchEnd& end) {
  // The batch's records go out a few hundred at a time: a batch of many
  // individuals costs a few system calls, and its buffer stays small enough
  // to be memory the program already has.
  constexpr std::size_t kRecordsPerWrite = 256;
  dos::Bytes out;
  out.reserve(kRecordsPerWrite * kJournalRecordLength);
  auto writeOut = [&] {
    const auto first = static_cast<std::int64_t>(next_ + 1 - out.size() / kJournalRecordLength);
    file_->writeRun(first, out);
    out.clear();
  };
  std::uint64_t count = 0;
  auto recordAdded = [&] {
    if (out.size() == kRecordsPerWrite * kJournalRecordLength) writeOut();
  };
  // Fresh records that held only zeros, one after another (a batch's fresh
  // blocks past the end of notes2.dat), go up to 32 in one record.
  FreshRecords run;
  auto endRun = [&] {
    if (run.afterDigests.empty()) return;
    count += run.afterDigests.size();
    encodeRecord(run, runId_, next_++, out);
    run.afterDigests.clear();
    recordAdded();
  };
  for (const JournalWrite& write : fresh) {
    if (!heldOnlyZeros(write.before)) {
      endRun();
      encodeWrite(write.file, WritePhase::Fresh, write.record, write.before, bytesDigest(write.after), runId_,
                  next_++, out);
      ++count;
      recordAdded();
      continue;
    }
    const bool follows = !run.afterDigests.empty() && run.file == write.file && run.unit == write.before.size() &&
                         run.firstRecord + static_cast<std::int64_t>(run.afterDigests.size()) == write.record;
    if (!follows || run.afterDigests.size() == kFreshPerRecord) {
      endRun();
      run.file = write.file;
      run.unit = write.before.size();
      run.firstRecord = write.record;
    }
    run.afterDigests.push_back(bytesDigest(write.after));
  }
  endRun();
  for (auto [phase, list] : {std::pair{WritePhase::Header, &header}, std::pair{WritePhase::Linking, &linking}}) {
    for (const JournalWrite& write : *list) {
      encodeWrite(write.file, phase, write.record, write.before, bytesDigest(write.after), runId_, next_++, out);
      ++count;
      recordAdded();
    }
  }
  BatchSeal seal{batches_ + 1, count, end.firstRin, end.lastRin, end.indivLengthAfter, end.notesLengthAfter};
  encodeRecord(seal, runId_, next_++, out);
  writeOut();
  file_->flush();
  ++batches_;
}

void UndoJournal::sealRun(RunEnding ending) { append(FinalSeal{ending, batches_}); }

void UndoJournal::markUndo(std::uint64_t wholeRecords) {
  file_->truncate(wholeRecords * kJournalRecordLength);
  next_ = wholeRecords;
  append(UndoMark{});
}

void UndoJournal::close() { file_->close(); }

std::optional<JournalContents> readJournal(dos::FileSystem& files, const std::string& dataDir) {
  const std::string name = journalName(dataDir);
  if (!files.probeLength(name, dos::Access::Read)) return std::nullopt;
  auto file = files.openRecords(name, kJournalRecordLength, dos::Access::Read);
  const std::uint64_t length = file->length();
  const std::uint64_t count = (length + kJournalRecordLength - 1) / kJournalRecordLength;
  JournalScanner scanner;
  constexpr std::size_t kRecordsPerRead = 256;
  dos::Bytes run;
  const std::uint64_t read = recordsToRead(count);
  for (std::uint64_t index = 0; index < read && !scanner.done(); index += kRecordsPerRead) {
    const std::size_t records = static_cast<std::size_t>(std::min<std::uint64_t>(kRecordsPerRead, read - index));
    file->readRunInto(static_cast<std::int64_t>(index + 1), records, run);
    for (std::size_t i = 0; i < records; ++i)
      scanner.take(index + i, std::span<const std::uint8_t>(run).subspan(i * kJournalRecordLength, kJournalRecordLength));
  }
  file->close();
  return scanner.finish(count);
}

JournalContents readJournalBytes(const dos::Bytes& bytes) {
  const std::uint64_t count = (bytes.size() + kJournalRecordLength - 1) / kJournalRecordLength;
  JournalScanner scanner;
  dos::Bytes record(kJournalRecordLength);
  for (std::uint64_t index = 0; index < recordsToRead(count) && !scanner.done(); ++index) {
    const std::size_t at = static_cast<std::size_t>(index) * kJournalRecordLength;
    std::fill(record.begin(), record.end(), 0);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kJournalRecordLength)),
              record.begin());
    scanner.take(index, record);
  }
  return scanner.finish(count);
}

}  // namespace journal
