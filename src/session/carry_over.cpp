#include "console/screen.h"
#include "session/steps.h"

namespace session {

// Placeholders until the carry-over exists.
Step carryOverMenu(Session&) { return Step::End; }
Step carryOver(Session&) { return Step::End; }
Step nextIndividual(Session&) { return Step::FinishTitled; }

}  // namespace session
