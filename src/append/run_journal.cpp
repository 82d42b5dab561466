#include "append/run_journal.h"

#include <algorithm>
#include <optional>

#include "journal/undo_journal.h"

namespace append {

namespace {

std::uint64_t lengthAfter(const CommitPlan& plan, std::uint64_t notesLengthBefore) {
  std::uint64_t end = notesLengthBefore;
  for (const journal::JournalWrite& block : plan.fresh)
    end = std::max(end, static_cast<std::uint64_t>(block.record) * block.after.size());
  return end;
}

}  // namespace

void RunJournal::add(dos::FileSystem& files, const std::string& dataDir, const RunStart& start,
                     const CommitPlan& plan, std::uint64_t indivLength, std::uint64_t notesLengthBefore,
                     double firstRin, double lastRin) {
  const journal::BatchEnd end{firstRin, lastRin, indivLength, lengthAfter(plan, notesLengthBefore)};
  std::optional<journal::UndoJournal> undo;
  if (!begun_) {
    journal::StartRecord record{start.stamp, start.what, indivLength, start.notesExisted ? notesLengthBefore : 0,
                                start.notesExisted};
    begun_ = true;  // from here on a journal may be there, to be removed if it holds no batch
    undo.emplace(journal::UndoJournal::begin(files, dataDir, record));
  } else {
    undo.emplace(journal::UndoJournal::resume(files, dataDir));
  }
  undo->addBatch(plan.fresh, plan.header, plan.linking, end);
  batches_ = undo->batches();
  undo->close();
}

// Passed over when it cannot be written: the undo then takes the run for
// one cut off, as far as its sealed batches reach, once the log line says
// the seal is missing (false here). Without that word a log line of a run
// whose journal has no end seal tells the undo the journal lost its end.
bool RunJournal::seal(dos::FileSystem& files, const std::string& dataDir, journal::RunEnding ending) {
  if (!begun_) return true;
  try {
    if (batches_ == 0) {
      files.remove(dataDir + journal::kUndoFileName);
      return true;
    }
    journal::UndoJournal undo = journal::UndoJournal::resume(files, dataDir);
    undo.sealRun(ending);
    undo.close();
    return true;
  } catch (const dos::Failure&) {
    return false;  // see above
  }
}

}  // namespace append
