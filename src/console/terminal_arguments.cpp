// On POSIX systems the arguments are taken as they come.
#include "console/native_arguments.h"

namespace console {

std::optional<std::vector<std::string>> nativeArguments(int argc, char** argv, const char*, std::ostream&) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace console
