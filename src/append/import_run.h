#pragma once
// The record of an import as a whole: its start, its undo journal, and its
// log entry at the end, whichever way it ends.
#include <string>

#include "append/append_commit.h"
#include "session/session.h"

namespace append {

// At an import's first individual: notes when it starts. Later individuals of
// the same run change nothing.
void beginImportRun(session::Session& s);

// Before a commit's first write: its batch in NOTEIN.UND, on the disk. The
// run's first batch begins a new journal.
// The batch covers RIN `firstRin` to `lastRin`; `batch` are the session
// values as it began (its database, its text), which the session's own may
// no longer be.
void journalCommit(session::Session& s, const session::SessionSettings& batch, const CommitPlan& plan,
                   std::uint64_t indivLength, std::uint64_t notesLengthBefore, double firstRin, double lastRin);

// The run's line in NOTEIN.LOG, ending with `ending` ("finished", or how it
// stopped); the run is over afterwards, and what it did stays in s.run for
// the screens that follow. A run that never began writes nothing.
// The journal gets the run's seal first. A log that cannot be written leaves
// its failure in s.run.logFailure for the finish screen: the import itself
// is done, and the undo works from the journal alone.
void endImportRun(session::Session& s, const std::string& ending);

}  // namespace append
