// On POSIX systems the arguments are taken, and the lines printed, as they
// come.
#include "console/native_command_line.h"

namespace console {

std::optional<std::vector<std::string>> nativeArguments(int argc, char** argv, const char*, std::ostream&) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void printLettersOnConsole() {}

}  // namespace console
