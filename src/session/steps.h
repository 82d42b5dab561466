#pragma once
// Every step of the program, by the folder that owns it.
#include <optional>

#include "dos/failure.h"
#include "session/session.h"

namespace session {

// session/
Step OpeningScreen(Session& s);
Step FinishStep(Session& s, Step entry);  // FinishTitled, FinishUntitled or FinishAfterClose
Step TerminatedScreen(Session& s);
Step setupRestart(Session& s);
Step SetupScreen(Session& s, Step entry);  // Setup, SetupDataReentry or SetupTextEntry
Step AllConfirmScreen(Session& s);
Step ErrorRoute(Session& s, const dos::Failure& failure);
Step RestartWait(Session& s);
Step CarryOverMenu(Session& s);
Step CarryOver(Session& s);
Step nextIndividual(Session& s);

// Drives the steps from the opening screen to the end; returns the exit status.
int runProgram(console::Console& screen, dos::FileSystem& files);
// One step.
Step runStep(Session& s, Step step);
// One turn of the program loop: the step, a failure through the error route,
// and the database lock given up when the next step is no part of an import.
Step advance(Session& s, Step step);

}  // namespace session

namespace selection {
session::Step selectIndividual(session::Session& s);
}

namespace append {
// The import of the text file into the note pad of currentRin.
session::Step NoteAppender(session::Session& s);
// Looks at the text file before anything is written: nothing when the user
// goes on, otherwise the step the quit leads to.
std::optional<session::Step> TextFileSurvey(session::Session& s);
}
