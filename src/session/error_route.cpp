#include "console/screen.h"
#include "session/steps.h"

namespace session {

// Placeholder: every failure waits for restart or quit.
Step errorRoute(Session&, const dos::Failure&) { return Step::RestartWait; }

Step restartWait(Session& s) {
  while (true) {
    console::Key key = console::waitKey(s.screen);
    if (console::isKey(key, 'R')) {
      fullReset(s);
      return Step::SetupRestart;
    }
    if (console::isKey(key, 'Q')) {
      s.settings.quitRequested = true;
      return Step::FinishUntitled;
    }
  }
}

}  // namespace session
