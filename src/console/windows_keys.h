#pragma once
// Win32 console key events turned into DOS keys: a typed character as its
// code page 437 byte, a key without a character (cursor and function keys) as
// 0 and its DOS scan code.
#include <windows.h>

#include <optional>

#include "console/console.h"

namespace console {

// The DOS key of a key-down event; none for a key release, a modifier alone
// or a key DOS has no code for.
std::optional<Key> keyFromKeyEvent(const KEY_EVENT_RECORD& event);

}  // namespace console
