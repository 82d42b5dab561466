#pragma once
// notein --undo: puts the database back, byte for byte and with its file
// lengths, as it was before the last import, from NOTEIN.UND.
//
// It takes the database lock first, as an import does (waiting while another
// copy of the program writes, when the caller says so), and only then reads
// the journal and the log. It restores nothing unless the journal proves
// itself and the files are as the journal says the import left them:
//  - every record of the journal checks, and every batch the run's seal
//    counts is there (a run cut off by a crash, without that seal, is taken
//    back as far as its sealed batches reach);
//  - every record the import wrote holds what its last batch wrote, and the
//    file lengths are those the last batch left. Only the last batch of a run
//    that did not finish may hold records as they were before it (the run
//    stopped or was cut off in its writes), and only after an undo began may
//    records hold what they held before the run (an undo cut off part way);
//  - once put back, no individual and no note block of the database refers
//    to a block past those it held before the import (a journal of another
//    copy of the database, or a database changed since, would leave one).
// Otherwise it refuses, changing nothing, names what is missing or changed,
// and keeps the journal.
// The restore runs in the reverse order of the import's commits: the records
// that link the new text into the note pads, then the notes header, then the
// rest, and the files are cut back to their old lengths last. Each step is
// flushed before the next, so that a restore cut off anywhere leaves every
// note pad as it was before the import or as after it, and running the undo
// again finishes it. The journal is removed only once the restore is on the
// disk, and when it holds nothing to undo.
#include <functional>
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace journal {

struct UndoOutcome {
  int status = 0;                  // 0 undone; 1 refused, nothing to undo, not confirmed, or stopped
  std::vector<std::string> lines;  // what to tell the user
};

struct UndoCalls {
  // Called while another copy holds the lock: true to wait on (it pauses a
  // moment itself), false to give up. None: give up at once.
  std::function<bool()> keepWaiting;
  // Called with the lines so far (what the undo would take back), once the
  // files are checked: true to go ahead. None: go ahead.
  std::function<bool(const std::vector<std::string>&)> confirm;
  // The date and time of the undo's log line, read as the undo writes it
  // (after any wait for the lock and the question). None: the `stamp` given.
  std::function<std::string()> clock;
};

// `dataDir` ends with its separator, or is empty for the current directory.
// `stamp` dates the log line of the undo.
UndoOutcome undoLastImport(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                           const UndoCalls& calls = {});

}  // namespace journal
