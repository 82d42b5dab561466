/*
 * Both functions are stateless: one looks a curses code up, the other judges one character of an
 * escape sequence from those the caller has gathered since the Escape.
 */
#include "console/terminal_keys.h"

#include <curses.h>

namespace console {

std::optional<Key> keyFromCursesCode(int code) {
  // KEY_F(n) is KEY_F0 + n, so the subtraction gives 1 to 12.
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

SequencePart partOfSequence(std::u32string_view begun, char32_t next) {
  const bool last = next >= 0x40 && next <= 0x7E;
  if (begun.empty()) {
    if (next == '[' || next == 'O') return SequencePart::Inside;
    // Alt with a letter, digit or sign: a key without a character, as on DOS.
    return next >= 0x20 && next <= 0x7E ? SequencePart::Last : SequencePart::Outside;
  }
  // Must come before the test for a final character: "[" is 0x5B, inside 0x40 to 0x7E, and would
  // end the sequence here.
  if (begun == U"[" && next == '[') return SequencePart::Inside;
  if (begun == U"[[") return last ? SequencePart::Last : SequencePart::Outside;
  if (last) return SequencePart::Last;
  // Parameters (digits, ";"), and in a "[" sequence intermediate characters.
  const bool parameter = next >= 0x30 && next <= 0x3F;
  const bool intermediate = next >= 0x20 && next <= 0x2F;
  // After "O" an intermediate such as a space is Outside; in "[1;5D" the "1", ";" and "5" are
  // Inside and "D" is Last.
  if (parameter || (intermediate && begun[0] == '[')) return SequencePart::Inside;
  return SequencePart::Outside;
}

}  // namespace console
