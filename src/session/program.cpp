#include "session/steps.h"

namespace session {

void fullReset(Session& session) {
  session.settings = SessionSettings{};
  session.spots = SetupSpots{};
}

Step runStep(Session& s, Step step) {
  switch (step) {
    case Step::Opening: return openingScreen(s);
    case Step::SetupRestart: return setupRestart(s);
    case Step::Setup:
    case Step::SetupDataReentry:
    case Step::SetupTextEntry: return setupScreen(s, step);
    case Step::SelectIndividual: return selection::selectIndividual(s);
    case Step::AllConfirm: return allConfirmScreen(s);
    case Step::Append: return append::noteAppender(s);
    case Step::NextIndividual: return nextIndividual(s);
    case Step::FinishTitled:
    case Step::FinishUntitled:
    case Step::FinishAfterClose: return finishStep(s, step);
    case Step::CarryOverMenu: return carryOverMenu(s);
    case Step::CarryOver: return carryOver(s);
    case Step::RestartWait: return restartWait(s);
    case Step::Terminated: return terminatedScreen(s);
    case Step::End: return Step::End;
  }
  return Step::End;
}

int runProgram(console::Console& screen, dos::FileSystem& files) {
  Session s(screen, files);
  Step step = Step::Opening;
  while (step != Step::End) {
    try {
      step = runStep(s, step);
    } catch (const dos::Failure& failure) {
      step = errorRoute(s, failure);
    }
  }
  screen.refresh();
  return 0;
}

}  // namespace session
