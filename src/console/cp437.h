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
// Screen bytes as UTF-8 text.
std::string toUtf8(std::string_view bytes);

}  // namespace console::cp437
