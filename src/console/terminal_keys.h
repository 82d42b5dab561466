#pragma once
// Terminal key presses turned into DOS keys.
#include <optional>

#include "console/console.h"

namespace console {

// A typed character (a Unicode code point): its code page 437 byte as a key,
// Enter as "\r", Backspace and Delete-left as "\b". None for a character the
// code page lacks.
std::optional<Key> keyFromCharacter(char32_t character);
// A curses key code (KEY_UP, KEY_F(1), ...): the DOS key without a character,
// or none for a key DOS has no code for here.
std::optional<Key> keyFromCursesCode(int code);

}  // namespace console
