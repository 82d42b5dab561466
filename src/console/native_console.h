#pragma once
// The console the program runs on: the terminal through curses, or the Win32
// console on Windows. Each platform's console layer defines this function.
#include <functional>

#include "console/console.h"

namespace console {

// Sets the console up (refusing one smaller than 80x24), runs `program` on it,
// and restores the console on every way out. Returns the program's status.
int runOnConsole(const std::function<int(Console&)>& program);

// Whether a question can be asked on a terminal (or the Windows console):
// standard input one to type the answer on, and standard output one that
// shows the question and what it is about (into a file the user would answer
// blind).
bool terminalToAskOn();

}  // namespace console
