#include "append/import_run.h"

#include <algorithm>
#include <optional>

#include "dos/failure_words.h"
#include "journal/import_log.h"
#include "console/screen.h"
#include "paf/notes_file.h"
#include "session/repeat_file.h"

namespace append {

using RunRecord = session::ImportRun;
using session::Session;
using session::SessionSettings;
using session::allIndividuals;

bool ImportRun::begin(dos::FileSystem& files, const std::string& indivFile) {
  if (lock_) return true;
  lock_ = files.tryLock(indivFile);
  if (lock_) holds_ += 1;
  return lock_ != nullptr;
}

Batch& ImportRun::batch(const SessionSettings& settings) {
  if (!batch_) batch_ = beginBatch(settings);
  return *batch_;
}

void ImportRun::commit(Session& s, dos::RecordFile& indiv, dos::RecordFile& notes) {
  if (!batch_) return;
  Batch batch = std::move(*batch_);
  batch_.reset();  // ended, whether or not its commit fails
  commitBatch(s, batch, indiv, notes);
}

void ImportRun::settle(Session& s) noexcept {
  if (!batch_) return;
  Batch batch = std::move(*batch_);
  batch_.reset();
  settleBatch(s, batch);
}

void ImportRun::end(Session& s) noexcept {
  settle(s);
  session::releaseRepeatFile(s);
  lock_.reset();
}

void beginImportRun(Session& s) {
  RunRecord& run = s.run;
  if (run.active) return;
  run = RunRecord{};
  run.active = true;
  run.stamp = s.clock();
  run.firstRin = s.settings.currentRin;
  run.notesExisted = s.files.probeLength(s.settings.dataDir + "notes2.dat", dos::Access::Read).has_value();
}

namespace {

// A run over a list names the list and how many texts it holds.
std::string listText(const session::ImportList& list) {
  return list.file + " (" + std::to_string(list.texts) + (list.texts == 1 ? " text)" : " texts)");
}

std::string whatText(const Session& s, const SessionSettings& set) {
  if (s.importList)
    return listText(*s.importList) + "  RIN " + console::plainNumberText(s.importList->lowestRin) + " to " +
           console::plainNumberText(s.importList->highestRin);
  std::string rins = "RIN " + console::plainNumberText(s.run.firstRin);
  if (allIndividuals(set)) rins += " to " + console::plainNumberText(set.lastRin);
  return s.files.shownName(set.textFile) + "  " + rins;
}

std::uint64_t lengthAfter(const CommitPlan& plan, std::uint64_t notesLengthBefore) {
  std::uint64_t end = notesLengthBefore;
  for (const JournalWrite& block : plan.fresh)
    end = std::max(end, static_cast<std::uint64_t>(block.record) * block.after.size());
  return end;
}

}  // namespace

void journalCommit(Session& s, const SessionSettings& batch, const CommitPlan& plan, std::uint64_t indivLength,
                   std::uint64_t notesLengthBefore, double firstRin, double lastRin) {
  RunRecord& run = s.run;
  const std::string& dir = batch.dataDir;
  const BatchEnd end{firstRin, lastRin, indivLength, lengthAfter(plan, notesLengthBefore)};
  std::optional<UndoJournal> journal;
  if (!run.journalBegun) {
    StartRecord start{run.stamp, whatText(s, batch), indivLength, run.notesExisted ? notesLengthBefore : 0, run.notesExisted};
    run.journalBegun = true;  // from here on a journal may be there, to be removed if it holds no batch
    journal.emplace(UndoJournal::begin(s.files, dir, start));
  } else {
    journal.emplace(UndoJournal::resume(s.files, dir));
  }
  journal->addBatch(plan.fresh, plan.header, plan.linking, end);
  run.journalBatches = journal->batches();
  journal->close();
}

namespace {

RunEnding endingOf(const std::string& ending) {
  if (ending == "finished") return RunEnding::Finished;
  if (ending.rfind("stopped", 0) == 0) return RunEnding::Stopped;
  return RunEnding::CutOff;
}

// The journal's last word on the run: its seal, or, for a run that never
// sealed a batch (refused before its first write), no journal at all.
// Passed over when it cannot be written: the undo then takes the run for
// one cut off, as far as its sealed batches reach, once the log line says
// the seal is missing (false here). Without that word a log line of a run
// whose journal has no end seal tells the undo the journal lost its end.
bool endJournal(Session& s, const std::string& ending) {
  RunRecord& run = s.run;
  if (!run.journalBegun) return true;
  try {
    if (run.journalBatches == 0) {
      s.files.remove(s.settings.dataDir + kUndoFileName);
      return true;
    }
    UndoJournal journal = UndoJournal::resume(s.files, s.settings.dataDir);
    journal.sealRun(endingOf(ending));
    journal.close();
    return true;
  } catch (const dos::Failure&) {
    return false;  // see above
  }
}

}  // namespace

void endImportRun(Session& s, const std::string& ending) {
  if (!s.run.active) return;
  s.run.active = false;  // what it did stays for the screens that follow
  s.run.ending = ending;
  const RunRecord& run = s.run;
  const SessionSettings& set = s.settings;
  LogEntry entry;
  entry.stamp = run.stamp;
  entry.textFile = s.files.shownName(set.textFile);
  entry.firstRin = run.firstRin;
  // An all-individuals run names the RINs it reached; one that ended before
  // it left its first RIN (refused or quit in the first pass) names them all.
  bool stillAtFirst = run.written == 0 && set.currentRin == run.firstRin;
  entry.lastRin = !allIndividuals(set) ? run.firstRin : stillAtFirst ? set.lastRin : set.currentRin;
  entry.eachRin = allIndividuals(set);
  entry.linesStored = run.linesStored;
  entry.linesDropped = run.linesDropped;
  entry.plainForms = run.plainForms;
  entry.leftOut = run.leftOut;
  entry.readAs = run.readAs;
  entry.skipped = run.skipped;
  if (s.textChoices.longLinesNoted)
    entry.longLines = s.textChoices.longLines == session::LongLines::Wrapped ? "wrapped" : "kept";
  entry.ending = ending;
  if (s.importList) {
    const session::ImportList& list = *s.importList;
    entry.textFile = listText(list);
    entry.firstRin = list.lowestRin;
    entry.lastRin = list.highestRin;
    entry.linesStored = list.linesStored;
    entry.linesDropped = list.linesDropped;
    entry.plainForms = list.plainForms;
  }
  if (!endJournal(s, ending)) entry.ending += kUnsealedLogMark;
  try {
    appendLogLine(s.files, set.dataDir, logLine(entry));
  } catch (const dos::Failure& failure) {
    s.run.logFailure = dos::failureReason(failure);  // the finish screen says so
  }
}

}  // namespace append
