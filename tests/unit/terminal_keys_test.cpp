#define NCURSES_NOMACROS 1
#include "console/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace keys = console::keys;
using console::Key;
using console::keyFromCursesCode;

TEST(TerminalKeys, KeysWithoutACharacterArriveAsZeroAndTheDosScanCode) {
  struct Case {
    int code;
    Key key;
  };
  const Case kCases[] = {
      {KEY_UP, Key("\0H", 2)},     {KEY_DOWN, Key("\0P", 2)},  {KEY_LEFT, Key("\0K", 2)},
      {KEY_RIGHT, Key("\0M", 2)},  {KEY_HOME, Key("\0G", 2)},  {KEY_END, Key("\0O", 2)},
      {KEY_PPAGE, Key("\0I", 2)},  {KEY_NPAGE, Key("\0Q", 2)}, {KEY_IC, Key("\0R", 2)},
      {KEY_DC, Key("\0S", 2)},     {KEY_F(1), Key("\0;", 2)},  {KEY_F(10), Key("\0D", 2)},
      {KEY_F(11), Key("\0\x85", 2)}, {KEY_F(12), Key("\0\x86", 2)},
      {KEY_A1, keys::Home},        {KEY_C3, keys::PageDown},   {KEY_ENTER, keys::Enter},
      {KEY_BACKSPACE, keys::Backspace},
  };
  for (const Case& c : kCases) EXPECT_EQ(keyFromCursesCode(c.code), c.key) << c.code;
}

TEST(TerminalKeys, CursesCodesWithoutADosKeyAreNone) {
  for (int code : {KEY_RESIZE, KEY_MOUSE, KEY_F(13), KEY_B2, KEY_SLEFT, KEY_MAX + 5})
    EXPECT_FALSE(keyFromCursesCode(code)) << code;
}

// Read after its Escape, an escape sequence ends at its final character (Alt
// with a letter at the letter), and a character that cannot be part of one is
// left out of it.
TEST(TerminalKeys, AnEscapeSequenceEndsAtItsFinalCharacter) {
  using console::partOfSequence;
  using console::SequencePart;
  struct Case {
    std::u32string sequence;  // after the Escape
    std::size_t length;       // how many of its characters the sequence takes
    bool ends;                // whether its last one taken ends it
  };
  const Case kCases[] = {
      {U"[1;5D", 5, true}, {U"[15;2~", 6, true}, {U"[Z", 2, true},  {U"[[A", 3, true},  {U"O2P", 3, true},
      {U"OE", 2, true},    {U"[200~x", 5, true}, {U"x", 1, true},    {U"\r", 0, false},  {U"\x1b[A", 0, false}, {U"[1;", 3, false},
      {U"O;P", 3, true}, {U"O P", 1, false},  {U"[\x7f", 1, false}, {U"[ q", 3, true}, {U"[[1", 2, false},
  };
  for (const Case& c : kCases) {
    std::u32string begun;
    bool ended = false;
    for (char32_t next : c.sequence) {
      SequencePart part = partOfSequence(begun, next);
      if (part == SequencePart::Outside) break;
      begun.push_back(next);
      if (part == SequencePart::Last) {
        ended = true;
        break;
      }
    }
    const std::string shown(c.sequence.begin(), c.sequence.end());
    EXPECT_EQ(begun.size(), c.length) << shown;
    EXPECT_EQ(ended, c.ends) << shown;
  }
}
