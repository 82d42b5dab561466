#pragma once
// The entry of the append/ subsystem: the look at the text file before
// anything is written, and the import of the text file into one note pad.
// Each is a step: it does its work and returns the next step.
#include "append/import_run.h"
#include "session/session.h"

namespace append {

// The import of the text file into the note pad of currentRin.
session::Step NoteAppender(session::Session& s, ImportRun& run);
// Looks at the text file before anything is written: the specific-or-all
// question when the user goes on, otherwise the step the quit leads to.
session::Step TextFileSurvey(session::Session& s);
// While another copy of the program writes to the database: waits for its
// lock, then the import (append/database_lock.h).
session::Step DatabaseBusyScreen(session::Session& s, ImportRun& run);

}  // namespace append
