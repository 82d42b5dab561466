#pragma once
// The steps of session control: the opening, the setup, the finish, the
// error routing and the carry-over. The other subsystems declare their own
// steps in their entry headers (select/select.h, append/append.h).
#include "session/error_route.h"
#include "session/session.h"

namespace session {

Step OpeningScreen(Session& s);
Step FinishStep(Session& s, Step entry);  // FinishTitled or FinishUntitled
Step TerminatedScreen(Session& s);
Step setupRestart(Session& s);
Step SetupScreen(Session& s, Step entry);  // Setup, SetupDataReentry or SetupTextEntry
Step SpecificOrAllQuestion(Session& s);
Step AllConfirmScreen(Session& s);
Step CarryOverMenu(Session& s);
Step CarryOver(Session& s);
Step nextIndividual(Session& s);

}  // namespace session
