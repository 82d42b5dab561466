#pragma once
// Code page 437, the character set of the DOS screen: every byte stands for one
// character, the control bytes and 127 included.
#include <optional>
#include <string>
#include <string_view>

namespace console::cp437 {

// The character a byte stands for on the screen. Byte 0 shows as a blank.
char32_t toUnicode(unsigned char byte);
// The byte that stands for a character; none when the code page lacks it.
std::optional<unsigned char> fromUnicode(char32_t character);
// The byte of a letter's capital, when the code page has one (0x81 ü gives
// 0x9A Ü); any other byte as it is (è, à and â have no capital here).
unsigned char capitalOf(unsigned char byte);
// Whether a byte of the upper half is a Latin letter (accented letters, ß):
// not a sign, box drawing, Greek or maths.
bool isLatinLetter(unsigned char byte);
// A combining mark, which belongs to the character before it.
constexpr bool isCombiningMark(char32_t character) { return character >= 0x0300 && character <= 0x036F; }
// The letter of the code page that `letter` (ASCII) and the combining mark
// `mark` after it spell (u and U+0308 as \u00fc), so that a text or a name
// written with its accents apart (as a Mac spells file names) is the one
// written whole; 0 when they spell none of its letters.
char32_t composedLetter(char32_t letter, char32_t mark);
// One character (not a surrogate) added to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t c);
// Screen bytes as UTF-8 text.
std::string toUtf8(std::string_view bytes);
// Typed text in the system's UTF-8 spelling: bytes below 128 as they are (a
// name's characters, not screen glyphs), the upper half as its characters.
std::string upperHalfToUtf8(std::string_view bytes);
// The other way: UTF-8 text as typed bytes, when it is well-formed and every
// character above ASCII has a byte in the upper half, a letter with its
// accent apart as the letter (composedLetter); none otherwise.
std::optional<std::string> upperHalfFromUtf8(std::string_view text);
// Whether a text is well-formed UTF-8 (plain ASCII is).
bool isWellFormedUtf8(std::string_view text);
// Text of mixed origin (code page 437 as typed, UTF-8 from the system or a
// file this program wrote in it) as UTF-8: each run of bytes above ASCII
// that is well-formed UTF-8 as it is, any other as code page 437 letters.
// Text in UTF-8 comes back unchanged.
std::string mixedToUtf8(std::string_view text);

}  // namespace console::cp437
