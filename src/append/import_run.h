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
void journalCommit(session::Session& s, const CommitPlan& plan, std::uint64_t indivLength,
                   std::uint64_t notesLengthBefore);

// The run's line in NOTEIN.LOG, ending with `ending` ("finished", or how it
// stopped); the run is over afterwards, and what it did stays in s.run for
// the screens that follow. A run that never began writes nothing.
// A log that cannot be written is passed over: the import itself is done.
void endImportRun(session::Session& s, const std::string& ending);

}  // namespace append
