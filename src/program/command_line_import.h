#pragma once
// notein --import: the import the screens make for the same choices, with
// no screen drawn and no key read, so that a script can run it (no terminal
// is needed or touched). The same steps run as on the screens, over a
// console that shows nothing, with every question answered by the call's
// flags (program/import_answers.h).
#include <ostream>

#include "dos/file_system.h"
#include "program/import_call.h"

namespace program {

// Exit statuses: 0 imported (or nothing to add, as the flags asked); 1 refused,
// nothing written; 3 stopped by a failure after part of it was written (the
// undo takes that part back). One summary line on standard output, which
// for a refusal says why; a wait for another copy is said on standard error.
int runImportCall(const ImportCall& call, dos::FileSystem& files, std::ostream& out, std::ostream& err);

}  // namespace program
