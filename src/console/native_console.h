#pragma once
// The console the program runs on: the terminal through curses, or the Win32
// console on Windows. Each platform's console layer defines this function.
#include <functional>

#include "console/console.h"

namespace console {

// Sets the console up (refusing one smaller than 80x24), runs `program` on it,
// and restores the console on every way out. Returns the program's status.
int runOnConsole(const std::function<int(Console&)>& program);

// Whether standard input is a terminal (or the Windows console) a question
// can be asked on.
bool inputIsTerminal();

}  // namespace console
