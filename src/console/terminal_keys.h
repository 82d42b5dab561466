#pragma once
// Curses key codes turned into DOS keys (typed characters: typed_key.h).
#include <optional>

#include "console/console.h"

namespace console {

// A curses key code (KEY_UP, KEY_F(1), ...): the DOS key without a character,
// or none for a key DOS has no code for here.
std::optional<Key> keyFromCursesCode(int code);

}  // namespace console
