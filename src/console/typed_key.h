#pragma once
// A typed character turned into a DOS key, the same on every platform.
#include <optional>

#include "console/console.h"

namespace console {

// A typed character (a Unicode code point): its code page 437 byte as a key,
// Enter as "\r", Backspace and Delete-left as "\b". None for a character the
// code page lacks.
std::optional<Key> keyFromCharacter(char32_t character);

}  // namespace console
