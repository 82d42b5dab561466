#pragma once
// The undo journal of one import run, NOTEIN.UND beside the database
// (journal/undo_journal.h): begun by the run's first commit, one batch added
// before each commit's first write, sealed when the run ends.
#include <cstdint>
#include <string>

#include "append/append_commit.h"
#include "dos/file_system.h"
#include "journal/journal_records.h"

namespace append {

// What the journal's start says of the run besides the file lengths.
struct RunStart {
  std::string stamp;          // when the run started, as its log line begins
  std::string what;           // the text file (or the list) and the RINs
  bool notesExisted = true;   // notes2.dat was there when the run started
};

class RunJournal {
 public:
  // Before a commit's first write: its batch in the journal of the database
  // in `dataDir`, on the disk. The run's first batch begins a new journal
  // with `start`. The batch covers RIN `firstRin` to `lastRin`; the files'
  // lengths are as the commit found them.
  void add(dos::FileSystem& files, const std::string& dataDir, const RunStart& start, const CommitPlan& plan,
           std::uint64_t indivLength, std::uint64_t notesLengthBefore, double firstRin, double lastRin);

  // The journal's last word on the run: its seal, or, for a run that never
  // sealed a batch (refused before its first write), no journal at all.
  // False when it cannot be written (see import_run.h).
  bool seal(dos::FileSystem& files, const std::string& dataDir, journal::RunEnding ending);

  // NOTEIN.UND holds this run's start, or may: it is removed at the end if
  // it holds no batch.
  bool begun() const { return begun_; }
  std::uint64_t batches() const { return batches_; }  // sealed in it

 private:
  bool begun_ = false;
  std::uint64_t batches_ = 0;
};

}  // namespace append
