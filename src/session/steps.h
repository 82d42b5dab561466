#pragma once
// Every step of the program, by the folder that owns it.
#include <optional>

#include "dos/failure.h"
#include "session/session.h"

namespace session {

// session/
Step openingScreen(Session& s);
Step finishStep(Session& s, Step entry);  // FinishTitled, FinishUntitled or FinishAfterClose
Step terminatedScreen(Session& s);
Step setupRestart(Session& s);
Step setupScreen(Session& s, Step entry);  // Setup, SetupDataReentry or SetupTextEntry
Step allConfirmScreen(Session& s);
Step errorRoute(Session& s, const dos::Failure& failure);
Step restartWait(Session& s);
Step carryOverMenu(Session& s);
Step carryOver(Session& s);
Step nextIndividual(Session& s);

// Drives the steps from the opening screen to the end; returns the exit status.
int runProgram(console::Console& screen, dos::FileSystem& files);
// One step.
Step runStep(Session& s, Step step);

}  // namespace session

namespace selection {
session::Step selectIndividual(session::Session& s);
}

namespace append {
// The import of the text file into the note pad of currentRin.
session::Step noteAppender(session::Session& s);
// Looks at the text file before anything is written: nothing when the user
// goes on, otherwise the step the quit leads to.
std::optional<session::Step> textFileSurvey(session::Session& s);
}
