#pragma once
// The real terminal behind the console interface.
#include <functional>

#include "console/console.h"

namespace console {

// Sets the terminal up (refusing one smaller than 80x25), runs `program` on it,
// and restores the terminal on every way out. Returns the program's status.
int runInTerminal(const std::function<int(Console&)>& program);

}  // namespace console
