#include "program/program.h"

#include "append/append.h"
#include "append/database_lock.h"
#include "append/import_run.h"
#include "dos/failure_words.h"
#include "select/select.h"
#include "session/repeat_file.h"
#include "session/steps.h"

namespace program {

using session::Session;
using session::Step;

Step runStep(Session& s, append::ImportRun& run, Step step) {
  switch (step) {
    case Step::Opening: return session::OpeningScreen(s);
    case Step::SetupRestart: return session::setupRestart(s);
    case Step::Setup:
    case Step::SetupDataReentry:
    case Step::SetupTextEntry: return session::SetupScreen(s, step);
    case Step::Survey: return append::TextFileSurvey(s);
    case Step::SpecificOrAll: return session::SpecificOrAllQuestion(s);
    case Step::SelectIndividual: return selection::selectIndividual(s);
    case Step::AllConfirm: return session::AllConfirmScreen(s);
    case Step::Append: return append::NoteAppender(s, run);
    case Step::DatabaseBusy: return append::DatabaseBusyScreen(s, run);
    case Step::NextIndividual: return session::nextIndividual(s);
    case Step::FinishTitled:
    case Step::FinishUntitled: return session::FinishStep(s, step);
    case Step::CarryOverMenu: return session::CarryOverMenu(s);
    case Step::CarryOver: return session::CarryOver(s);
    case Step::RestartWait: return session::RestartWait(s);
    case Step::Terminated: return session::TerminatedScreen(s);
    case Step::End: return Step::End;
  }
  return Step::End;
}

Step advance(Session& s, append::ImportRun& run, Step step, const FailureSeen& seen) {
  Step next;
  try {
    next = runStep(s, run, step);
  } catch (const dos::Failure& failure) {
    if (seen) seen(failure);
    // What the run worked out reaches the disk before its report and its
    // line in the log say where it stopped; a list is written whole or not
    // at all, so a list stopped before its commit began writes nothing.
    const append::RunState state = append::runStateOf(s);
    if (s.importList && !run.journalBegun())
      run.dropBatch();
    else
      run.settle(state);
    if (s.run.active) run.finish(state, "stopped: " + dos::failureWords(failure));
    next = session::ErrorRoute(s, failure);
  }
  append::endRunOutside(append::runStateOf(s), run, next);
  return next;
}

namespace {
// Whatever stops the loop, even what the last catch takes, the REPEAT.$$$ a
// run kept in place does not outlive it.
struct RepeatFileRelease {
  Session& s;
  ~RepeatFileRelease() { session::releaseRepeatFile(s.files, s.repeatFileKept); }
};
}  // namespace

int runProgram(console::Console& screen, dos::FileSystem& files) {
  Session s(screen, files);
  append::ImportRun run;
  RepeatFileRelease release{s};
  Step step = Step::Opening;
  while (step != Step::End) step = advance(s, run, step);
  screen.refresh();
  return 0;
}

}  // namespace program
