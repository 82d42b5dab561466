#pragma once
// NOTEIN.UND, the undo journal of the last import, beside the database.
//
// Contract for every writer of the database:
//  - An import begins its journal (UndoJournal::begin) before its first write
//    to the database; that replaces the journal of the import before it (one
//    level of undo).
//  - Before each batch of writes (one individual's commit, or a group of
//    them) it adds that batch (addBatch) with every record the batch will
//    write: what the record holds now and what it will hold. addBatch
//    returns only when the batch is on the disk. Only then may the batch's
//    first write begin.
//  - A run may add any number of batches, in one process (keep the
//    UndoJournal) or across steps (UndoJournal::resume reopens it).
//  - Records are given in the unit the batch writes them in (92-byte
//    individual records, 128-byte notes records, 256-byte note blocks), so
//    that the undo puts each back with one write of the same size.
// The undo (undo_restore.h) restores the whole run: every batch whose journal
// reached the disk, the header and the file lengths of the run's start.
// A batch cut off while its journal was written never began its writes, and
// its torn records are passed over.
// The journal goes through dos::FileSystem like every other file, so the fault
// layer can fail or cut off any of its operations.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace append {

inline constexpr const char* kUndoFileName = "NOTEIN.UND";

enum class JournalFile : std::uint8_t { Individuals = 1, Notes = 2 };

// One record a batch is about to write.
struct JournalWrite {
  JournalFile file = JournalFile::Notes;
  std::int64_t record = 0;  // numbered from 1 in units of before.size()
  dos::Bytes before;        // what it holds now (zeros past the end of the file); 256 bytes at most
  dos::Bytes after;         // what the batch writes; the same length
};

// What the journal keeps of the run as a whole.
struct JournalStart {
  std::string stamp;  // the date and time of the import, as its log entry begins
  std::string what;   // a short line: the text file and the RINs
  std::uint64_t indivLength = 0;  // indiv2.dat before the run
  std::uint64_t notesLength = 0;  // notes2.dat before the run
  bool notesExisted = true;       // false: the run made notes2.dat
};

class UndoJournal {
 public:
  // A new journal for the import about to start, in the data directory.
  static UndoJournal begin(dos::FileSystem& files, const std::string& dataDir, const JournalStart& start);
  // The journal of the run under way, to add its next batch. Fails when the
  // journal is missing or was not left whole by the last batch.
  static UndoJournal resume(dos::FileSystem& files, const std::string& dataDir);

  // Adds one batch and flushes it: every record the batch will write, and the
  // lengths indiv2.dat and notes2.dat will have after it.
  // The writes may come in several lists, taken in order as one.
  void addBatch(std::initializer_list<const std::vector<JournalWrite>*> writes, std::uint64_t indivLengthAfter,
                std::uint64_t notesLengthAfter);
  void close();

 private:
  UndoJournal(std::unique_ptr<dos::RecordFile> file, std::uint64_t runId, std::uint64_t nextRecord)
      : file_(std::move(file)), runId_(runId), next_(nextRecord) {}

  std::unique_ptr<dos::RecordFile> file_;
  std::uint64_t runId_;
  std::uint64_t next_;  // index (from 0) of the next journal record
};

// A journalled record as the undo reads it back.
struct JournaledRecord {
  JournalFile file = JournalFile::Notes;
  std::int64_t record = 0;
  dos::Bytes before;  // its length is the unit of `record`
  std::uint64_t afterDigest = 0;
};

// The whole journal as the undo reads it.
struct JournalBatch {
  std::vector<JournaledRecord> writes;
  std::uint64_t indivLengthAfter = 0;
  std::uint64_t notesLengthAfter = 0;
};
struct JournalContents {
  JournalStart start;
  std::vector<JournalBatch> batches;  // only those whose journal reached the disk whole
};

// Nothing when there is no readable journal (none, or cut off in its start).
std::optional<JournalContents> readJournal(dos::FileSystem& files, const std::string& dataDir);

// A record's after bytes are kept only as this digest, and compared by it.
std::uint64_t bytesDigest(const dos::Bytes& bytes);

}  // namespace append
