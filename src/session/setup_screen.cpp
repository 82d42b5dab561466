#include "console/screen.h"
#include "session/steps.h"

namespace session {

// Placeholder until the setup screens exist: straight to the finish.
Step setupRestart(Session& s) {
  console::clearScreen(s.screen);
  s.settings.indivFile.clear();
  s.settings.notesFile.clear();
  s.settings.textFile.clear();
  s.settings.importMode.clear();
  return Step::FinishTitled;
}

Step setupScreen(Session&, Step) { return Step::FinishTitled; }
Step allConfirmScreen(Session&) { return Step::FinishTitled; }

}  // namespace session
