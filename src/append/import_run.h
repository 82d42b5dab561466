#pragma once
// An import as a whole. The run object holds what the run works with, from
// its first individual to its end, owned by the program loop: the lock on the
// database, the batch of writes it has worked out and its undo journal. Its
// record (session::RunRecord) holds what it did, for its log entry and
// the screens: its start, what its commits wrote, and its log entry at the
// end, whichever way it ends.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "append/append_commit.h"
#include "append/group_commit.h"
#include "append/progress_screen.h"
#include "append/run_journal.h"
#include "paf/note_pad_check.h"
#include "session/session.h"

namespace append {

// What of the session a run's commits and its end work on: the files, the
// session values (a failed commit sets currentRin back to its batch's first
// individual, for the report of the stopped run), the record of what the
// run did, whether any note pad got text since the program started, the list
// the run adds, if any, how the text's long lines are stored (for the log),
// and whether REPEAT.$$$ is kept in place for the run's carry-overs (its end
// removes it).
struct RunState {
  dos::FileSystem& files;
  session::SessionSettings& settings;
  session::RunRecord& record;
  bool& textAdded;
  std::optional<session::ImportList>& list;
  const session::TextChoices& choices;
  bool& repeatFileKept;
};
RunState runStateOf(session::Session& s);

class ImportRun {
 public:
  // The run begins by taking the lock on the database's indiv2.dat, unless
  // it holds it already: false when another copy of the program has it
  // (database_lock.h).
  bool begin(dos::FileSystem& files, const std::string& indivFile);
  bool holdsLock() const { return lock_ != nullptr; }
  // Counts the times the lock was taken.
  std::uint64_t hold() const { return holds_; }
  // At an import's first individual, under the lock: notes in the record
  // when the run starts (by `clock`), and its journal starts afresh. Later
  // individuals of the same run change nothing.
  void start(const RunState& state, const std::function<std::string()>& clock);

  // The first pass looks at the database once per hold of the lock: no
  // write follows a look under another.
  bool passedUnderThisHold() const { return passHold_ == holds_; }
  // What the first pass found under this hold: each pad's last block, by
  // RIN from 1 (0 for no notes, -1 for a damaged pad), so that no chain is
  // walked twice in a run. Under the lock only the run writes, and a pad's
  // end changes only by its own import.
  // A list's first text: also the pads it found damaged, by RIN, which the
  // list's later texts look up instead of scanning again.
  void notePass(std::vector<std::int32_t> padEnds, std::map<std::int64_t, paf::PadEnd> damagedPads = {}) {
    passHold_ = holds_;
    padEnds_ = std::move(padEnds);
    damagedPads_ = std::move(damagedPads);
  }
  const std::vector<std::int32_t>& padEnds() const { return padEnds_; }
  const std::map<std::int64_t, paf::PadEnd>& damagedPads() const { return damagedPads_; }

  // The progress frame the run's imports draw (progress_screen.h).
  ProgressFrame& progressFrame() { return frame_; }

  // The batch under way, begun with `settings` when there is none.
  Batch& batch(const session::SessionSettings& settings);
  bool batchFull() const { return batch_ && append::batchFull(*batch_, batchIndividuals); }
  // The batch under way, if any, onto the disk through the open files
  // (group_commit.h), its journal first.
  void commit(const RunState& state, dos::RecordFile& indiv, dos::RecordFile& notes);
  // The batch under way, if any, onto the disk, the files opened for it:
  // when the run stops, before the error route or a refusal reports what was
  // done, and before the lock is given up. A failure is passed over (the
  // failure that stopped the run is the one that goes on), leaving currentRin
  // at the batch's first individual.
  void settle(const RunState& state) noexcept;
  // A batch worked out in memory only, dropped unwritten.
  void dropBatch() { batch_.reset(); }
  // NOTEIN.UND holds this run's start (or may).
  bool journalBegun() const { return journal_.begun(); }
  std::uint64_t journalBatches() const { return journal_.batches(); }

  // The run's line in NOTEIN.LOG, ending with `ending` ("finished", or how
  // it stopped); the run is over afterwards, and what it did stays in the
  // record for the screens that follow. A run that never began writes
  // nothing. The journal gets the run's seal first. A log that cannot be
  // written leaves its failure in the record's logFailure for the finish
  // screen: the import itself is done, and the undo works from the journal
  // alone.
  void finish(const RunState& state, const std::string& ending);

  // The end of the run: what it worked out reaches the disk while the lock
  // is held, the REPEAT.$$$ its carry-overs kept goes, then the lock is
  // given up.
  void end(const RunState& state) noexcept;
  // The lock given up and the batch dropped unwritten, as when the process
  // is killed.
  void abandon() {
    batch_.reset();
    lock_.reset();
  }

  std::size_t batchIndividuals = 1024;  // the most individuals one batch holds

 private:
  void commitBatchOf(const RunState& state, Batch& batch, dos::RecordFile& indiv, dos::RecordFile& notes);

  std::unique_ptr<dos::FileLock> lock_;
  std::uint64_t holds_ = 0;
  std::uint64_t passHold_ = 0;  // the hold the first pass looked under; 0 before it has
  std::vector<std::int32_t> padEnds_;
  ProgressFrame frame_;
  std::map<std::int64_t, paf::PadEnd> damagedPads_;
  std::optional<Batch> batch_;
  RunJournal journal_;
  bool notesExisted_ = true;  // notes2.dat was there when the run started
  std::string unusedNotesFile_;  // the empty notes2.dat a run that wrote nothing made, for its end to remove
};

}  // namespace append
