#pragma once
// Curses key codes turned into DOS keys (typed characters: typed_key.h), and
// the escape sequences of keys curses does not know.
#include <optional>
#include <string_view>

#include "console/console.h"

namespace console {

// A curses key code (KEY_UP, KEY_F(1), ...): the DOS key without a character,
// or none for a key DOS has no code for here.
std::optional<Key> keyFromCursesCode(int code);

// A key the terminal's type does not list comes as an Escape and the rest of
// its sequence: "[" or "O", parameters, and a final character ("\x1b[1;5D",
// Ctrl with Left), or "[[" and a letter on the Linux console; Alt with a
// letter, digit or sign comes as an Escape and that character. Read after the
// Escape a character at a time, `next` after those `begun` is inside the
// sequence, its last character, or none of it.
enum class SequencePart { Inside, Last, Outside };
SequencePart partOfSequence(std::u32string_view begun, char32_t next);

}  // namespace console
