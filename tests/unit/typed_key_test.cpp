#include "console/typed_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace keys = console::keys;
using console::Key;
using console::keysFromCharacter;

TEST(TypedKeys, TypedCharactersBecomeCodePage437Bytes) {
  struct Case {
    char32_t typed;
    Key key;
  };
  const Case kCases[] = {
      {U'a', "a"},       {U'Z', "Z"},       {U' ', " "},        {U'~', "~"},     {U'\r', keys::Enter},
      {U'\n', keys::Enter}, {127, keys::Backspace}, {8, keys::Backspace}, {27, keys::Escape}, {3, "\x03"},
      {9, "\t"},         {U'\u00E9', "\x82"}, {U'\u00DC', "\x9A"}, {U'\u2502', "\xB3"}, {U'\u00A0', "\xFF"},
      {U'\u03B1', "\xE0"},  // a Greek letter the code page has stays itself
  };
  for (const Case& c : kCases)
    EXPECT_EQ(keysFromCharacter(c.typed), std::vector<Key>{c.key}) << std::hex << int(c.typed);
}

// A character the code page lacks types its plain form, as a note pad stores
// it and as the command line looks a name up: WAŁĘSA is found as WALESA.
TEST(TypedKeys, CharactersTheCodePageLacksTypeTheirPlainForm) {
  struct Case {
    char32_t typed;
    std::vector<Key> keys;
  };
  const Case kCases[] = {
      {U'\u0141', {"L"}},            {U'\u0142', {"l"}},       {U'\u0118', {"E"}},  {U'\u0119', {"e"}},
      {U'\u0151', {"o"}},            {U'\u0150', {"O"}},       {U'\u00F8', {"o"}},  {U'\u00D8', {"O"}},
      {U'\u2019', {"'"}},            {U'\u0160', {"S"}},       {U'\u0103', {"a"}},  {U'\u1EBF', {"e"}},
      {U'\u00C6', {"\x92"}},         {U'\u00DE', {"T", "H"}},  {U'\u0416', {"Z", "h"}},
      {U'\u2153', {"1", "/", "3"}},  {U'\u20AC', {"E", "U", "R"}},  {U'\uFF21', {"A"}},
      {U'\u00AD', {}},  // a soft hyphen is invisible
  };
  // The plain form's characters come as plain-form keys, which only a field takes.
  auto asTyped = [](const std::vector<Key>& shown) {
    std::vector<Key> typed;
    for (const Key& k : shown) typed.push_back(static_cast<unsigned char>(k[0]) < 0x80 ? keys::plainForm(k[0]) : k);
    return typed;
  };
  for (const Case& c : kCases) EXPECT_EQ(keysFromCharacter(c.typed), asTyped(c.keys)) << std::hex << int(c.typed);
}

// A glyph of the code page's control bytes or the house sign would arrive as a
// control key (Backspace, Enter...), and a character with neither a byte nor
// a plain form types nothing.
TEST(TypedKeys, CharactersThatWouldMisleadOrHaveNoFormAreNone) {
  for (char32_t c : {char32_t{0}, U'\u25D8', U'\u263A', U'\u2302', U'\u4E2D', U'\u3042', U'\U0001F600', char32_t{0x85}})
    EXPECT_TRUE(keysFromCharacter(c).empty()) << std::hex << int(c);
}
