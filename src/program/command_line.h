#pragma once
// The command line: --help, --version and --undo DIR. Without arguments the
// program runs its screens, and this has nothing to do.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dos/file_system.h"
#include "program/undo_call.h"

namespace program {

// Exit statuses: 0 done; 1 an undo refused, nothing to undo, or standard
// output that could not be written; 2 a wrong call.
// Nothing when there are no arguments (the screens run instead).
// `answering` is where an undo asks (undo_call.h).
std::optional<int> runCommandLine(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out,
                                  std::ostream& err, const Answering& answering = {});

}  // namespace program
