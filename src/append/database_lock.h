#pragma once
// One writer at a time. An import holds an advisory lock on the database's
// indiv2.dat (a file that always exists when an import runs) from before it
// reads the first header, record or chain until its last write is on the
// disk; an all-individuals run holds it from its first individual to its end,
// key waits inside the run (the line limit screen) included. Setup and
// selection take no lock.
//
// The lock is the run object's (import_run.h): its begin takes it, or finds
// another copy holding it; DatabaseBusyScreen waits for it; the program loop
// ends the run by endRunOutside as soon as the next step is no part of an
// import run.
#include "append/import_run.h"
#include "session/session.h"

namespace append {

// DatabaseBusyScreen (append.h), "Another copy of the program is writing to
// this database", polls the lock and the keyboard, goes on with the import by
// itself once the lock is taken, and quits on Q.

// The steps an import run is made of, during which the lock stays held.
bool partOfImportRun(session::Step step);
// The run's end (its batch on the disk, the lock given up) when `next` is no part of it.
void endRunOutside(const RunState& state, ImportRun& run, session::Step next);

}  // namespace append
