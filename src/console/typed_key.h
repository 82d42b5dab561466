#pragma once
// A typed character turned into DOS keys, the same on every platform.
#include <vector>

#include "console/console.h"

namespace console {

// The DOS keys a typed character (a Unicode code point) types: its code page
// 437 byte as a key, Enter as "\r", Backspace and Delete-left as "\b"; a
// character the code page lacks as the characters of its plain form, one
// keys::plainForm each, as a note pad stores it (Ł as L, so that a name typed with it is
// found as stored). None for a character with neither.
std::vector<Key> keysFromCharacter(char32_t character);

}  // namespace console
