// On POSIX systems the arguments are taken, and the lines printed, as they
// come.
#include "console/native_command_line.h"

#include <csignal>

namespace console {

std::optional<std::vector<std::string>> nativeArguments(int argc, char** argv, const char*, std::ostream&) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

// A line printed into a pipe whose reader has gone is a write that fails,
// which each call tells on standard error and weighs into its status (an
// import that added notes still ends with 0), not an end by SIGPIPE that
// would hide what the call did.
void printLettersOnConsole() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace console
