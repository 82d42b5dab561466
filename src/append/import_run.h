#pragma once
// An import as a whole. The run object holds what the run works with, from
// its first individual to its end, owned by the program loop: the lock on the
// database and the batch of writes it has worked out. Its record (the
// session's ImportRun) holds what it did, for its journal, its log entry and
// the screens: its start, its undo journal, and its log entry at the end,
// whichever way it ends.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "append/append_commit.h"
#include "append/group_commit.h"
#include "session/session.h"

namespace append {

class ImportRun {
 public:
  // The run begins by taking the lock on the database's indiv2.dat, unless
  // it holds it already: false when another copy of the program has it
  // (database_lock.h).
  bool begin(dos::FileSystem& files, const std::string& indivFile);
  bool holdsLock() const { return lock_ != nullptr; }
  // Counts the times the lock was taken: the first pass notes the hold it
  // looked under, and no write follows a look under another.
  std::uint64_t hold() const { return holds_; }

  // The batch under way, begun with `settings` when there is none.
  Batch& batch(const session::SessionSettings& settings);
  bool batchFull() const { return batch_ && append::batchFull(*batch_, batchIndividuals); }
  // The batch under way, if any, onto the disk through the open files (group_commit.h).
  void commit(session::Session& s, dos::RecordFile& indiv, dos::RecordFile& notes);
  // The batch under way, if any, onto the disk, the files opened for it; a
  // failure is passed over.
  void settle(session::Session& s) noexcept;
  // A batch worked out in memory only, dropped unwritten.
  void dropBatch() { batch_.reset(); }

  // The end of the run: what it worked out reaches the disk while the lock
  // is held, the REPEAT.$$$ its carry-overs kept goes, then the lock is
  // given up.
  void end(session::Session& s) noexcept;
  // The lock given up and the batch dropped unwritten, as when the process
  // is killed.
  void abandon() {
    batch_.reset();
    lock_.reset();
  }

  std::size_t batchIndividuals = 1024;  // the most individuals one batch holds

 private:
  std::unique_ptr<dos::FileLock> lock_;
  std::uint64_t holds_ = 0;
  std::optional<Batch> batch_;
};

// At an import's first individual: notes when it starts. Later individuals of
// the same run change nothing.
void beginImportRun(session::Session& s);

// Before a commit's first write: its batch in NOTEIN.UND, on the disk. The
// run's first batch begins a new journal.
// The batch covers RIN `firstRin` to `lastRin`; `batch` are the session
// values as it began (its database, its text), which the session's own may
// no longer be.
void journalCommit(session::Session& s, const session::SessionSettings& batch, const CommitPlan& plan,
                   std::uint64_t indivLength, std::uint64_t notesLengthBefore, double firstRin, double lastRin);

// The run's line in NOTEIN.LOG, ending with `ending` ("finished", or how it
// stopped); the run is over afterwards, and what it did stays in s.run for
// the screens that follow. A run that never began writes nothing.
// The journal gets the run's seal first. A log that cannot be written leaves
// its failure in s.run.logFailure for the finish screen: the import itself
// is done, and the undo works from the journal alone.
void endImportRun(session::Session& s, const std::string& ending);

}  // namespace append
