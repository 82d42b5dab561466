#pragma once
// Puts the terminal back when the program is stopped by a signal: the line
// settings it had at start, the cursor and the colours, then the signal takes
// its usual course.
#include <string>

namespace console::terminal_restore {

// Saves the line settings of `ttyFd` and catches the signals that end a program
// (the ones the user's shell does not already ignore).
void arm(int ttyFd);
// The bytes that take the terminal out of the program's modes (colours,
// keypad, cursor); written by the signal path before it lets the signal go on.
void setResetBytes(std::string bytes);
// The program has put the terminal back itself: signals go back to their
// earlier handling.
void disarm();
// True once a window size change has arrived; clears the mark.
bool takeResize();

}  // namespace console::terminal_restore
