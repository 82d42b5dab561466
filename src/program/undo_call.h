#pragma once
// notein --undo DIR [--yes] [--no-wait]: shows the last import (its line in
// the log, or what its journal says), asks "Undo this import ? [Y/N]" on a
// terminal, and takes it back. --yes answers for a script; without a
// terminal to ask on and without --yes it refuses. While another copy of the
// program writes to the database it waits, with a line on standard error,
// unless --no-wait says to refuse at once.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace program {

// Where the answer comes from: a terminal, or nothing to ask on.
struct Answering {
  std::istream* in = nullptr;
  bool terminal = false;
};

// `args` begins with "--undo". Exit statuses: 0 undone; 1 refused, nothing
// to undo or answered N; 2 a wrong call, or no terminal to ask on and no --yes.
int runUndoCall(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err,
                const Answering& answering);

}  // namespace program
