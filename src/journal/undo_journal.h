#pragma once
// NOTEIN.UND, the undo journal of the last import, beside the database.
//
// Contract for every writer of the database:
//  - An import begins its journal (UndoJournal::begin) before its first write
//    to the database; that replaces the journal of the import before it (one
//    level of undo).
//  - Before each batch of writes (one individual's commit, or a group of
//    them) it adds that batch (addBatch): every record the batch will write,
//    what the record holds now and a digest of what it will hold, and then
//    the batch's seal (its number, the count of its records, its RINs and
//    the file lengths after it). addBatch returns only when the batch and its
//    seal are on the disk. Only then may the batch's first write begin.
//  - A run may add any number of batches, in one process (keep the
//    UndoJournal) or across steps (UndoJournal::resume reopens it).
//  - When the run ends, after its last batch's writes are on the disk, it
//    seals the run (sealRun): finished, stopped or cut off, with the number
//    of its batches. One run is one journal, however many texts it imports.
//  - Records are given in the unit the batch writes them in (92-byte
//    individual records, 128-byte notes records, 256-byte note blocks), so
//    that the undo puts each back with one write of the same size.
// What the undo trusts (undo_restore.h): every record checks; a run sealed
// has every batch its seal counts; a run without its seal (cut off by a
// crash) is taken back as far as its sealed batches reach: the records after
// the last batch seal were cut off while they were written, so their batch
// never began its writes.
// The journal goes through dos::FileSystem like every other file, so the fault
// layer can fail or cut off any of its operations.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "journal/journal_records.h"
#include "dos/file_system.h"

namespace journal {

inline constexpr const char* kUndoFileName = "NOTEIN.UND";

// One record a batch is about to write, as the commit plans it.
struct JournalWrite {
  JournalFile file = JournalFile::Notes;
  std::int64_t record = 0;  // numbered from 1 in units of before.size()
  // What it holds now (zeros past the end of the file), 256 bytes at most,
  // where the plan that made it keeps them.
  std::span<const std::uint8_t> before;
  std::span<const std::uint8_t> after;  // what the batch writes, where it is held; the same length
};

// What a batch's seal says besides its records.
struct BatchEnd {
  double firstRin = 0, lastRin = 0;
  std::uint64_t indivLengthAfter = 0, notesLengthAfter = 0;
};

struct JournalContents;

class UndoJournal {
 public:
  // A new journal for the import about to start, in the data directory.
  static UndoJournal begin(dos::FileSystem& files, const std::string& dataDir, const StartRecord& start);
  // The journal of the run under way, to add its next batch or its seal.
  // Fails when the journal is missing or was not left whole by the last batch.
  static UndoJournal resume(dos::FileSystem& files, const std::string& dataDir);
  // The journal the undo read, for its mark, written in the journal's form.
  static UndoJournal openForUndo(dos::FileSystem& files, const std::string& dataDir,
                                 const JournalContents& journal);

  // Adds one batch and its seal, and flushes them: the records of each phase
  // in the order the commit writes them.
  void addBatch(const std::vector<JournalWrite>& fresh, const std::vector<JournalWrite>& header,
                const std::vector<JournalWrite>& linking, const BatchEnd& end);
  // The run's end, flushed.
  void sealRun(RunEnding ending);
  // The undo's mark before its first write, flushed. The records after
  // `wholeRecords` (a cut-off tail) go first.
  void markUndo(std::uint64_t wholeRecords);
  std::uint64_t batches() const { return batches_; }
  void close();

 private:
  UndoJournal(std::unique_ptr<dos::RecordFile> file, std::uint64_t runId, std::uint64_t nextRecord,
              std::uint64_t batches, DigestForm form = DigestForm::Lanes)
      : file_(std::move(file)), runId_(runId), next_(nextRecord), batches_(batches), form_(form) {}
  void append(const JournalRecord& record);

  std::unique_ptr<dos::RecordFile> file_;
  std::uint64_t runId_;
  std::uint64_t next_;      // index (from 0) of the next journal record
  std::uint64_t batches_;   // sealed so far
  DigestForm form_;         // the digest its records are kept by (imports: always today's)
};

// A sealed batch as the undo reads it back.
struct JournalBatch {
  BatchSeal seal;
  std::vector<WriteRecord> writes;
};

// The whole journal as the undo reads it.
struct JournalContents {
  StartRecord start;
  DigestForm form = DigestForm::Lanes;  // as its start checks; every record, and the written bytes, in it
  std::uint64_t runId = 0;
  std::vector<JournalBatch> batches;  // the sealed ones, in order
  std::optional<FinalSeal> finalSeal;
  bool undoBegun = false;             // an undo began its writes
  std::uint64_t wholeRecords = 0;     // records up to the last one that belongs (start, batches, seals)
  // Why the journal cannot be trusted, in words; empty when it can.
  std::string damage;

  bool finished() const { return finalSeal && finalSeal->ending == RunEnding::Finished; }
};

// Nothing when there is no journal; a journal whose first record does not
// check has damage and nothing else.
std::optional<JournalContents> readJournal(dos::FileSystem& files, const std::string& dataDir);

// Reads journal bytes held in memory, as readJournal reads the file.
JournalContents readJournalBytes(const dos::Bytes& bytes);

}  // namespace journal
