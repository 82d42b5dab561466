#include "console/terminal_keys.h"

#include <curses.h>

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

std::optional<Key> keyFromCursesCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12)) return keys::function(code - KEY_F0);
  switch (code) {
    case KEY_UP: return keys::Up;
    case KEY_DOWN: return keys::Down;
    case KEY_LEFT: return keys::Left;
    case KEY_RIGHT: return keys::Right;
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1: return keys::Home;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1: return keys::End;
    case KEY_PPAGE:
    case KEY_A3: return keys::PageUp;
    case KEY_NPAGE:
    case KEY_C3: return keys::PageDown;
    case KEY_IC: return keys::Insert;
    case KEY_DC: return keys::Delete;
    case KEY_ENTER: return keys::Enter;
    case KEY_BACKSPACE: return keys::Backspace;
    default: return std::nullopt;
  }
}

}  // namespace console
