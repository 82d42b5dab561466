#pragma once
// Taking a Win32 console over and giving it back: the size check, the input
// and output modes, the cursor, and the colours, restored on every way out
// (a normal end, an escaping exception, the console window closed, Ctrl-Break).
#include <windows.h>

#include <optional>
#include <string>

#include "console/console.h"

namespace console::windows_setup {

struct Screen {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  COORD origin{};  // the top left cell of the 80x25 screen in the console's buffer
};

struct WindowSize {
  int columns = 0, rows = 0;
};
// The console window's size in cells (its visible part, not its buffer).
WindowSize windowSize(const CONSOLE_SCREEN_BUFFER_INFO& info);
WindowSize windowSize(HANDLE output);

// Why the program cannot run here (no console, a window smaller than 80x25),
// as the message for the user; none when it can.
std::optional<std::string> consoleProblem();
// Saves the console's state, sets the program's modes and clears the window.
Screen open();
// The console's window is being closed, or the session or the machine ends:
// the process is about to be ended, and nothing may wait for a key.
bool closingDown();
// Puts the saved state back, the last screen left on display; the cursor is
// put at `cursor` when given. Does nothing when the console is not open.
void close(std::optional<FieldSpot> cursor);

}  // namespace console::windows_setup
