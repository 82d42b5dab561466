#pragma once
// Win32 console key events turned into DOS keys: a typed character as its
// code page 437 byte, a key without a character (cursor and function keys) as
// 0 and its DOS scan code.
#include <windows.h>

#include <vector>

#include "console/console.h"

namespace console {

// The DOS keys one key event types, oldest first: its key as many times as
// the event repeats it, or the character Windows gives when Alt is let go
// (made with Alt and the number pad, or pasted where no key has it). None for
// any other release, a modifier alone, a key DOS has no code for, or a
// character key pressed with Alt, which typed no character on DOS either.
std::vector<Key> keysFromKeyEvent(const KEY_EVENT_RECORD& event);

}  // namespace console
