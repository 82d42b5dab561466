#include "append/import_run.h"

#include <algorithm>

#include "console/screen.h"
#include "dos/failure_words.h"
#include "journal/import_log.h"
#include "paf/individual_file.h"
#include "paf/notes_file.h"
#include "session/repeat_file.h"

namespace append {

using session::RunRecord;
using session::SessionSettings;
using session::allIndividuals;

RunState runStateOf(session::Session& s) {
  return {s.files, s.settings, s.run, s.textAdded, s.importList, s.textChoices, s.repeatFileKept};
}

bool ImportRun::begin(dos::FileSystem& files, const std::string& indivFile) {
  if (lock_) return true;
  lock_ = files.tryLock(indivFile);
  if (lock_) holds_ += 1;
  return lock_ != nullptr;
}

void ImportRun::start(const RunState& state, const std::function<std::string()>& clock) {
  RunRecord& run = state.record;
  if (run.active) return;
  run = RunRecord{};
  run.active = true;
  run.stamp = clock();
  run.firstRin = state.settings.currentRin;
  notesExisted_ = state.files.probeLength(state.settings.dataDir + "notes2.dat", dos::Access::Read).has_value();
  passHold_ = 0;
  padEnds_.clear();
  journal_ = RunJournal{};
}

Batch& ImportRun::batch(const SessionSettings& settings) {
  if (!batch_) batch_ = beginBatch(settings);
  return *batch_;
}

namespace {

// A run over a list names the list and how many texts it holds.
std::string listText(const session::ImportList& list) {
  return list.file + " (" + std::to_string(list.texts) + (list.texts == 1 ? " text)" : " texts)");
}

// How a list's texts were read: "UTF-8", or "UTF-8; Windows-1252".
std::string readingsText(const std::vector<std::string>& readings) {
  std::string text;
  for (const std::string& reading : readings) text += (text.empty() ? "" : "; ") + reading;
  return text;
}

// How the journal's start names the run: its text file (or list) and RINs,
// as the batch's session values `set` have them.
std::string whatText(const RunState& state, const SessionSettings& set) {
  if (state.list)
    return listText(*state.list) + "  RIN " + console::plainNumberText(state.list->lowestRin) + " to " +
           console::plainNumberText(state.list->highestRin);
  std::string rins = "RIN " + console::plainNumberText(state.record.firstRin);
  if (allIndividuals(set)) rins += " to " + console::plainNumberText(session::lastIndividual(set));
  return state.files.shownName(set.textFile) + "  " + rins;
}

}  // namespace

void ImportRun::commitBatchOf(const RunState& state, Batch& batch, dos::RecordFile& indiv, dos::RecordFile& notes) {
  if (batch.individuals == 0) return;
  const SessionSettings& set = batch.settings;
  try {
    commitBatch(batch, indiv, notes, [&](const CommitPlan& plan, std::uint64_t indivLength, std::uint64_t notesLength) {
      RunStart start{state.record.stamp, whatText(state, set), notesExisted_};
      journal_.add(state.files, set.dataDir, start, plan, indivLength, notesLength, batch.firstRin, batch.lastRin);
    });
    state.record.written += static_cast<double>(batch.individuals);
    state.record.lastWrittenRin = batch.lastRin;
    state.textAdded = true;
  } catch (const dos::Failure&) {
    state.settings.currentRin = batch.firstRin;  // no RIN from there on holds the text
    throw;
  }
}

void ImportRun::commit(const RunState& state, dos::RecordFile& indiv, dos::RecordFile& notes) {
  if (!batch_) return;
  Batch batch = std::move(*batch_);
  batch_.reset();  // ended, whether or not its commit fails
  commitBatchOf(state, batch, indiv, notes);
}

namespace {

// A run into a database without notes2.dat makes an empty one to read its
// first pass in. Ended before its first write, the run takes it away again:
// the database is as it was. Should that fail (another program has it open),
// an empty notes2.dat reads as none.
void removeUnusedNotesFile(dos::FileSystem& files, const std::string& name) noexcept {
  try {
    if (files.probeLength(name, dos::Access::Read) == std::uint64_t{0}) files.remove(name);
  } catch (...) {
    // passed over: see above
  }
}

}  // namespace

void ImportRun::settle(const RunState& state) noexcept {
  if (!batch_) return;
  Batch batch = std::move(*batch_);
  batch_.reset();
  if (batch.individuals == 0) return;
  const double firstRin = batch.firstRin;
  // The batch's own files: a failure between two individuals may leave the
  // session's reset (see Batch).
  const SessionSettings& set = batch.settings;
  try {
    auto indiv = state.files.openRecords(set.indivFile, paf::kIndividualRecordLength, dos::Access::ReadWriteAlone);
    auto notes = state.files.openRecords(set.notesFile, paf::kNotesRecordLength, dos::Access::ReadWriteAlone);
    commitBatchOf(state, batch, *indiv, *notes);
    notes->close();
    indiv->close();
  } catch (const dos::Failure&) {
    // passed over: the failure that stopped the run is the one that goes on
    state.settings.currentRin = firstRin;
  }
}

void ImportRun::end(const RunState& state) noexcept {
  settle(state);
  session::releaseRepeatFile(state.files, state.repeatFileKept);
  // Once the run's files are closed, and before another copy may write.
  if (!unusedNotesFile_.empty()) removeUnusedNotesFile(state.files, unusedNotesFile_);
  unusedNotesFile_.clear();
  lock_.reset();
}

namespace {

journal::RunEnding endingOf(const std::string& ending) {
  if (ending == "finished") return journal::RunEnding::Finished;
  if (ending.rfind("stopped", 0) == 0) return journal::RunEnding::Stopped;
  return journal::RunEnding::CutOff;
}

}  // namespace

void ImportRun::finish(const RunState& state, const std::string& ending) {
  RunRecord& record = state.record;
  if (!record.active) return;
  record.active = false;  // what it did stays for the screens that follow
  record.ending = ending;
  const RunRecord& run = record;
  const SessionSettings& set = state.settings;
  journal::LogEntry entry;
  entry.stamp = run.stamp;
  entry.textFile = state.files.shownName(set.textFile);
  entry.firstRin = run.firstRin;
  // An all-individuals run names the RINs it reached; one that ended before
  // it left its first RIN (refused or quit in the first pass) names them all.
  bool stillAtFirst = run.written == 0 && set.currentRin == run.firstRin;
  entry.lastRin = !allIndividuals(set) ? run.firstRin
                  : stillAtFirst      ? session::lastIndividual(set)
                                      : std::min(set.currentRin, session::lastIndividual(set));
  entry.eachRin = allIndividuals(set);
  entry.linesStored = run.linesStored;
  entry.linesDropped = run.linesDropped;
  if (entry.eachRin && run.storedInPads.any) {
    entry.linesStored = run.storedInPads.most;
    entry.fewestStored = run.storedInPads.fewest;
    entry.linesDropped = run.droppedInPads.most;
    entry.fewestDropped = run.droppedInPads.fewest;
  }
  entry.plainForms = run.plainForms;
  entry.leftOut = run.leftOut;
  entry.readAs = run.readAs;
  entry.skipped = run.skipped;
  const session::TextChoices& choices = state.choices;
  std::optional<session::LongLines> longLines;
  if (choices.longLinesNoted) longLines = choices.longLines;
  if (state.list && state.list->longLines) longLines = state.list->longLines;
  if (longLines) entry.longLines = *longLines == session::LongLines::Wrapped ? "wrapped" : "kept";
  entry.ending = ending;
  if (state.list) {
    const session::ImportList& list = *state.list;
    entry.textFile = listText(list);
    entry.firstRin = list.lowestRin;
    entry.lastRin = list.highestRin;
    entry.linesStored = list.linesStored;
    entry.linesDropped = list.linesDropped;
    entry.plainForms = list.plainForms;
    entry.leftOut = list.leftOut;
    if (!list.readAs.empty()) entry.readAs = readingsText(list.readAs);
  }
  // What was worked out but never reached the disk was not stored.
  if (run.written == 0)
    entry.linesStored = entry.linesDropped = entry.fewestStored = entry.fewestDropped = entry.plainForms = entry.leftOut = 0;
  if (!notesExisted_ && journal_.batches() == 0) unusedNotesFile_ = set.dataDir + "notes2.dat";  // see end()
  // Without its seal the undo takes the run for one cut off (run_journal.h).
  if (!journal_.seal(state.files, set.dataDir, endingOf(ending))) entry.ending += journal::kUnsealedLogMark;
  try {
    journal::appendLogLine(state.files, set.dataDir, journal::logLine(entry));
  } catch (const dos::Failure& failure) {
    record.logFailure = dos::failureReason(failure);  // the finish screen says so
  }
}

}  // namespace append
