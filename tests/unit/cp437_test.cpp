/*
 * Checks the code page 437 conversions both ways, and the UTF-8 text built from them. Bytes are
 * looked up as characters and characters as bytes, first for ASCII and a choice of glyphs, then as
 * a round trip over bytes 1 to 255. Characters without a byte must give an empty result.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace cp437 = console::cp437;

TEST(Cp437, PrintableAsciiStandsForItself) {
  for (int b = 0x20; b <= 0x7E; ++b) {
    EXPECT_EQ(cp437::toUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(cp437::fromUnicode(static_cast<char32_t>(b)), static_cast<unsigned char>(b));
  }
}

TEST(Cp437, BytesOutsideAsciiAreTheDosGlyphs) {
  struct Case {
    unsigned char byte;
    char32_t shown;
  };
  const Case kCases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9A, U'\u00DC'}, {0x9E, U'\u20A7'}, {0xA8, U'\u00BF'},
      {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xD8, U'\u256A'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : kCases) EXPECT_EQ(cp437::toUnicode(c.byte), c.shown) << int(c.byte);
}

TEST(Cp437, EveryByteButZeroComesBackFromItsCharacter) {
  std::set<char32_t> seen;
  // Zero is left out because it shows as a space, as 0x20 does, and a space goes back to 0x20.
  for (int b = 1; b < 256; ++b) {
    char32_t shown = cp437::toUnicode(static_cast<unsigned char>(b));
    EXPECT_TRUE(seen.insert(shown).second) << "two bytes show as U+" << std::hex << int(shown);
    EXPECT_EQ(cp437::fromUnicode(shown), static_cast<unsigned char>(b)) << b;
  }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
  // U+0080 is refused although a byte 0x80 exists: that byte shows as U+00C7. 0x110000 is one past
  // the last Unicode code point.
  for (char32_t c : {U'\u20AC', U'\u0100', U'\u00C0', U'\U0001F600', char32_t{0x80}, char32_t{0x110000}})
    EXPECT_FALSE(cp437::fromUnicode(c)) << std::hex << int(c);
}

TEST(Cp437, OneCharacterInUtf8OfEachLength) {
  std::string out;
  // One string takes all four, so each call must append: 1, 2, 3 and 4 bytes in turn.
  for (char32_t c : {U'A', U'\u00E9', U'\u2500', U'\U0001D49C'}) cp437::appendUtf8(out, c);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x94\x80\xF0\x9D\x92\x9C");
}

TEST(Cp437, ScreenBytesAsUtf8) {
  EXPECT_EQ(cp437::toUtf8("Caf\x82 \xC4\xB3 \x01"), "Caf\u00E9 \u2500\u2502 \u263A");
  EXPECT_EQ(cp437::toUtf8(""), "");
}
