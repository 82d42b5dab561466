#pragma once
// notein --undo: puts the database back, byte for byte and with its file
// lengths, as it was before the last import, from NOTEIN.UND.
//
// It holds the database lock, as an import does, and refuses while another
// copy of the program writes. It first checks that every record the import wrote holds what the import
// wrote, or still what it held before (an import cut off part way), and
// refuses, changing nothing, when one holds anything else. The restore runs
// in the reverse order of the import's commits: the records that link the new
// text into the note pads, then the notes header, then the rest, and the
// files are cut back to their old lengths last. Each step is flushed before
// the next, so that a restore cut off anywhere leaves every note pad as it
// was before the import or as after it, and running the undo again finishes
// it. The journal is removed only once the restore is on the disk.
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace append {

struct UndoOutcome {
  int status = 0;                  // 0 undone; 1 refused, nothing to undo, or stopped
  std::vector<std::string> lines;  // what to tell the user
};

// `dataDir` ends with its separator, or is empty for the current directory.
// `stamp` dates the log line of the undo.
UndoOutcome undoLastImport(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp);

}  // namespace append
