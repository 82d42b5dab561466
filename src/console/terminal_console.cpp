#include "console/terminal_console.h"

#include <cstdio>

namespace console {

// Placeholder until the terminal exists.
int runInTerminal(const std::function<int(Console&)>&) {
  std::fputs("notein: no terminal support yet\n", stderr);
  return 1;
}

}  // namespace console
