/*
 * Drives the session as a chain of steps: runProgram hands the current step to advance, which runs
 * it through runStep and gets back the step to go to next, until Step::End. A dos::Failure thrown
 * in a step is turned into a next step too, by ErrorRoute. The steps share one Session, which
 * carries what one leaves for another.
 */
#include "session/steps.h"

#include "append/database_lock.h"

namespace session {

// Clears only settings and spots: the import list and the run record outlast it, and CarryOver
// needs the list afterwards to tell whether the run goes on.
void FullReset(Session& session) {
  session.settings = SessionSettings{};
  session.spots = SetupSpots{};
}

Step runStep(Session& s, Step step) {
  switch (step) {
    case Step::Opening: return OpeningScreen(s);
    case Step::SetupRestart: return setupRestart(s);
    case Step::Setup:
    case Step::SetupDataReentry:
    case Step::SetupTextEntry: return SetupScreen(s, step);
    case Step::SelectIndividual: return selection::selectIndividual(s);
    case Step::AllConfirm: return AllConfirmScreen(s);
    case Step::Append: return append::NoteAppender(s);
    case Step::DatabaseBusy: return append::DatabaseBusyScreen(s);
    case Step::NextIndividual: return nextIndividual(s);
    case Step::FinishTitled:
    case Step::FinishUntitled:
    case Step::FinishAfterClose: return FinishStep(s, step);
    case Step::CarryOverMenu: return CarryOverMenu(s);
    case Step::CarryOver: return CarryOver(s);
    case Step::RestartWait: return RestartWait(s);
    case Step::Terminated: return TerminatedScreen(s);
    case Step::End: return Step::End;
  }
  return Step::End;
}

Step advance(Session& s, Step step) {
  Step next;
  try {
    next = runStep(s, step);
  } catch (const dos::Failure& failure) {
    next = ErrorRoute(s, failure);
  }
  // Reached after a failure as well as after a normal step, and given the step chosen by either.
  append::releaseDatabaseLockOutside(s, next);
  return next;
}

int runProgram(console::Console& screen, dos::FileSystem& files) {
  Session s(screen, files);
  Step step = Step::Opening;
  while (step != Step::End) step = advance(s, step);
  screen.refresh();
  return 0;
}

}  // namespace session
