#include "console/typed_key.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/plain_form.h"

namespace console {

namespace {

bool isPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

std::vector<Key> keysFromCharacter(char32_t character) {
  if (character == '\r' || character == '\n') return {keys::Enter};
  if (character == 8 || character == 127) return {keys::Backspace};
  if (character == 0) return {};  // would read as the start of a two-character key
  if (character < 127) return {Key(1, static_cast<char>(character))};
  // Above ASCII only the code page's upper half: its control-byte glyphs and
  // the house sign would arrive as control keys.
  if (auto byte = cp437::fromUnicode(character)) {
    if (*byte < 128) return {};
    return {Key(1, static_cast<char>(*byte))};
  }
  std::optional<std::string_view> plain = plainForm(character);
  if (!plain || !std::all_of(plain->begin(), plain->end(), isPrintableAscii)) return {};
  std::vector<Key> typed;
  for (char c : *plain) typed.push_back(keys::plainForm(c));
  return typed;
}

}  // namespace console
