#include "console/typed_key.h"

#include "console/cp437.h"

namespace console {

std::optional<Key> keyFromCharacter(char32_t character) {
  if (character == '\r' || character == '\n') return keys::Enter;
  if (character == 8 || character == 127) return keys::Backspace;
  if (character == 0) return std::nullopt;  // would read as the start of a two-character key
  if (character < 127) return Key(1, static_cast<char>(character));
  // Above ASCII only the code page's upper half: its control-byte glyphs and
  // the house sign would arrive as control keys.
  auto byte = cp437::fromUnicode(character);
  if (!byte || *byte < 128) return std::nullopt;
  return Key(1, static_cast<char>(*byte));
}

}  // namespace console
