#include "console/typed_key.h"

#include <gtest/gtest.h>

namespace keys = console::keys;
using console::Key;
using console::keyFromCharacter;

TEST(TypedKeys, TypedCharactersBecomeCodePage437Bytes) {
  struct Case {
    char32_t typed;
    Key key;
  };
  const Case kCases[] = {
      {U'a', "a"},       {U'Z', "Z"},       {U' ', " "},        {U'~', "~"},     {U'\r', keys::Enter},
      {U'\n', keys::Enter}, {127, keys::Backspace}, {8, keys::Backspace}, {27, keys::Escape}, {3, "\x03"},
      {9, "\t"},         {U'\u00E9', "\x82"}, {U'\u00DC', "\x9A"}, {U'\u2502', "\xB3"}, {U'\u00A0', "\xFF"},
  };
  for (const Case& c : kCases) EXPECT_EQ(keyFromCharacter(c.typed), c.key) << std::hex << int(c.typed);
}

// A glyph of the code page's control bytes or the house sign would arrive as a
// control key (Backspace, Enter...), and a character it lacks has no byte.
TEST(TypedKeys, CharactersThatWouldMisleadOrAreMissingAreNone) {
  for (char32_t c : {char32_t{0}, U'\u25D8', U'\u263A', U'\u2302', U'\u20AC', U'\U0001F600'})
    EXPECT_FALSE(keyFromCharacter(c)) << std::hex << int(c);
}
