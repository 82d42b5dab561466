#pragma once
// The steps of session control: the opening, the setup, the finish, the
// error routing and the carry-over. The other subsystems declare their own
// steps in their entry headers (select/select.h, append/append.h).
#include "dos/failure.h"
#include "session/session.h"

namespace session {

Step OpeningScreen(Session& s);
Step FinishStep(Session& s, Step entry);  // FinishTitled, FinishUntitled or FinishAfterClose
Step TerminatedScreen(Session& s);
Step setupRestart(Session& s);
Step SetupScreen(Session& s, Step entry);  // Setup, SetupDataReentry or SetupTextEntry
Step SpecificOrAllQuestion(Session& s);
Step AllConfirmScreen(Session& s);
Step ErrorRoute(Session& s, const dos::Failure& failure);
Step RestartWait(Session& s);
Step CarryOverMenu(Session& s);
Step CarryOver(Session& s);
Step nextIndividual(Session& s);

}  // namespace session
