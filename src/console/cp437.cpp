/*
 * Converts between screen bytes, Unicode characters and UTF-8 text. Byte to character is a direct
 * table step; character to byte goes through a map filled from that same step, so both directions
 * rest on one set of tables. Text in UTF-8 is read by one strict decoder that moves its position
 * on only when a whole sequence is good. The text conversions are loops over these pieces, and the
 * map, built once, is the only state kept between calls.
 */
#include "console/cp437.h"

#include <array>
#include <unordered_map>

namespace console::cp437 {
namespace {

// Bytes 0-31: the glyphs the DOS screen shows for control bytes.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Bytes 128-255: accented letters, currency, box drawing, Greek and maths.
constexpr std::array<char32_t, 128> kHigh = {
#include "console/cp437_high.inc"
};

constexpr char32_t kHouse = U'\u2302';  // byte 127

struct Composition {
  char32_t letter, mark, composed;
};

constexpr Composition kCompositions[] = {
#include "console/cp437_compositions.inc"
};

const std::unordered_map<char32_t, unsigned char>& reverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, unsigned char> t;
    // Starts at 1 because byte 0 also shows as a blank: emplace keeps the first entry, so from 0 a
    // space would map to 0 instead of 32.
    for (int b = 1; b < 256; ++b) t.emplace(toUnicode(static_cast<unsigned char>(b)), static_cast<unsigned char>(b));
    return t;
  }();
  return table;
}

// The character starting at `at` of well-formed UTF-8, moving `at` past it;
// none for a byte that does not start a shortest well-formed sequence.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at) {
  auto lead = static_cast<unsigned char>(text[at]);
  int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  // A sequence cut off by the end of the text is refused here, before the loop below could read
  // past it.
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // The shift leaves the lead byte's payload bits: 0xC3 0xBC gives 0xC3 & 0x1F = 3, then 3 << 6 |
  // 0x3C = 0xFC, ü.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // The lead byte alone still lets through some overlong forms (0xE0 0x80 0x80), surrogates and
  // values past U+10FFFF (0xF4 0x90 and on). On every refusal `at` stays where it was.
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

}  // namespace

char32_t composedLetter(char32_t letter, char32_t mark) {
  if (!isCombiningMark(mark) || letter >= 0x80) return 0;
  for (const Composition& c : kCompositions)
    if (c.letter == letter && c.mark == mark) return c.composed;
  return 0;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}


char32_t toUnicode(unsigned char byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  if (byte == 127) return kHouse;
  return kHigh[byte - 128];
}

std::optional<unsigned char> fromUnicode(char32_t character) {
  const auto& table = reverseTable();
  auto found = table.find(character);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

std::string toUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) appendUtf8(out, toUnicode(static_cast<unsigned char>(b)));
  return out;
}

bool isLatinLetter(unsigned char byte) {
  char32_t c = toUnicode(byte);
  return byte >= 0x80 && c >= 0x00C0 && c <= 0x00FF && c != 0x00D7 && c != 0x00F7;
}

unsigned char capitalOf(unsigned char byte) {
  char32_t c = toUnicode(byte);
  // Small Latin-1 letters and small Greek letters lie 0x20 above their capitals.
  bool latinSmall = c >= 0x00E0 && c <= 0x00FE && c != 0x00F7;
  // The final sigma U+03C2 is left out: 0x20 below it lies U+03A2, which is no letter.
  bool greekSmall = c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2;
  if (byte < 0x80 || (!latinSmall && !greekSmall)) return byte;
  // A capital the code page lacks leaves the byte as it is: è is U+00E8, and U+00C8 has no byte.
  return fromUnicode(c - 0x20).value_or(byte);
}

}  // namespace console::cp437

namespace console::cp437 {

std::string upperHalfToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    // Unlike toUtf8, byte 13 stays a carriage return here and does not become the glyph U+266A.
    if (static_cast<unsigned char>(b) < 0x80) out.push_back(b);
    else appendUtf8(out, toUnicode(static_cast<unsigned char>(b)));
  }
  return out;
}

bool isWellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (!nextUtf8(text, at)) return false;
  return true;
}

std::optional<std::string> upperHalfFromUtf8(std::string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size();) {
    std::optional<char32_t> c = nextUtf8(text, at);
    if (!c) return std::nullopt;
    std::size_t after = at;
    // The look ahead moves its own position, so a following character that does not combine is
    // left for the next round, which takes it or refuses the text.
    if (std::optional<char32_t> mark = at < text.size() ? nextUtf8(text, after) : std::nullopt)
      if (char32_t letter = composedLetter(*c, *mark)) {
        c = letter;
        at = after;
      }
    if (*c < 0x80) {
      bytes.push_back(static_cast<char>(*c));
      continue;
    }
    std::optional<unsigned char> byte = fromUnicode(*c);
    // A character whose byte lies below 0x80, such as U+263A at byte 1, is refused: stored, it
    // would read back as a control byte.
    if (!byte || *byte < 0x80) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

std::string mixedToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t high = at;
    while (high < text.size() && static_cast<unsigned char>(text[high]) < 0x80) ++high;
    out.append(text.substr(at, high - at));
    std::size_t end = high;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    // The run is judged as a whole: 0xC3 0xBC stays ü, a lone 0x81 becomes ü, and one malformed
    // byte turns the entire run into code page letters.
    const std::string_view run = text.substr(high, end - high);
    if (isWellFormedUtf8(run)) out.append(run);
    else out += upperHalfToUtf8(run);
    at = end;
  }
  return out;
}

}  // namespace console::cp437
