#pragma once
// A console window Windows made for the program alone (started by a
// double-click, or from a shortcut) closes the moment the program ends,
// taking its last screen with it. There the program waits for a key first.
#include <windows.h>

namespace console::windows_hold {

// What decides whether the console's window closes with the program.
struct ConsoleFacts {
  DWORD processes = 0;        // attached to the console, this program among them
  bool underWine = false;
  bool hiddenWindow = false;  // the console has a window, not shown
};

// True when the window goes when the program ends: no shell or script shares
// the console. Under wine a console on the Unix terminal the program was
// started from has a hidden window, and that terminal stays.
bool windowClosesWithProgram(const ConsoleFacts& facts);

// Whether a console input event is the key the wait asks for: any key
// pressed, not a modifier alone and not a release (the release of the key
// that ended the program comes after it).
bool answersTheWait(const INPUT_RECORD& record);

// The facts of this process's console now.
ConsoleFacts consoleFacts();

// From now on, when the program ends with a window that closes with it (as
// things are then: a shell that started it may have gone meanwhile), "Press
// any key to close this window." is written below what the console shows and
// the end waits for a key pressed after it. Not when the window is being
// closed, and not once the console has gone.
void holdWindowAtExit();

}  // namespace console::windows_hold
