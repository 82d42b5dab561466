#include "append/import_run.h"

#include <algorithm>

#include "append/import_log.h"
#include "console/screen.h"
#include "paf/notes_file.h"

namespace append {

using session::ImportRun;
using session::Session;
using session::SessionSettings;
using session::allIndividuals;

void beginImportRun(Session& s) {
  ImportRun& run = s.run;
  if (run.active) return;
  run = ImportRun{};
  run.active = true;
  run.stamp = s.clock();
  run.firstRin = s.settings.currentRin;
  run.notesExisted = s.files.probeLength(s.settings.dataDir + "notes2.dat", dos::Access::Read).has_value();
}

namespace {

std::string whatText(const Session& s) {
  const SessionSettings& set = s.settings;
  std::string rins = "RIN " + console::plainNumberText(s.run.firstRin);
  if (allIndividuals(set)) rins += " to " + console::plainNumberText(set.lastRin);
  return set.textFile + "  " + rins;
}

std::uint64_t lengthAfter(const CommitPlan& plan, std::uint64_t notesLengthBefore) {
  std::uint64_t end = notesLengthBefore;
  for (const JournalWrite& block : plan.fresh)
    end = std::max(end, static_cast<std::uint64_t>(block.record) * block.after.size());
  return end;
}

}  // namespace

void journalCommit(Session& s, const CommitPlan& plan, std::uint64_t indivLength,
                   std::uint64_t notesLengthBefore) {
  ImportRun& run = s.run;
  const std::string& dir = s.settings.dataDir;
  if (!run.journalBegun) {
    JournalStart start{run.stamp, whatText(s), indivLength, run.notesExisted ? notesLengthBefore : 0,
                               run.notesExisted};
    UndoJournal journal = UndoJournal::begin(s.files, dir, start);
    run.journalBegun = true;
    journal.addBatch({&plan.fresh, &plan.header, &plan.linking}, indivLength, lengthAfter(plan, notesLengthBefore));
    journal.close();
    return;
  }
  UndoJournal journal = UndoJournal::resume(s.files, dir);
  journal.addBatch({&plan.fresh, &plan.header, &plan.linking}, indivLength, lengthAfter(plan, notesLengthBefore));
  journal.close();
}

void endImportRun(Session& s, const std::string& ending) {
  if (!s.run.active) return;
  s.run.active = false;  // what it did stays for the screens that follow
  const ImportRun& run = s.run;
  const SessionSettings& set = s.settings;
  LogEntry entry;
  entry.stamp = run.stamp;
  entry.textFile = set.textFile;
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
  entry.ending = ending;
  try {
    appendLogLine(s.files, set.dataDir, logLine(entry));
  } catch (const dos::Failure&) {
    // passed over: see the header
  }
}

}  // namespace append
