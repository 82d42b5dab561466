#pragma once
// What an append must have done, judged from the files: the note pad's text
// read back through its chain, and the stored lines the text file should give.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/memory_file_system.h"

namespace appendtest {

struct StoredLine {
  std::uint8_t start = 0;  // 0x00, or 0x01 after an empty line
  std::string chars;
  bool operator==(const StoredLine&) const = default;
};

// The text areas of RIN's chain in order, without the 0x00 bytes after the
// text; and the chain itself.
struct PadText {
  std::vector<std::int32_t> blocks;
  dos::Bytes text;
};
PadText padText(dos::FileSystem& files, const std::string& dir, std::int32_t rin);

// The stored lines of a text (start byte, characters, end byte 0x00 each).
std::vector<StoredLine> storedLines(const dos::Bytes& text, std::size_t from = 0);

// A line of the text file as the note pad should store it: whether it was
// empty (no character at all), and its stored characters: decoded in the
// text's character set, each character in its plain form, tabs as blanks.
struct CleanedLine {
  bool empty = false;
  std::string chars;
};
std::vector<CleanedLine> expectedNewLines(const std::vector<std::string>& textLines);

// Whether the new text after the old one holds exactly the expected lines,
// where a line may be cut into pieces (each further piece a stored line
// starting 0x00): at its last blank among the first 80 characters, the blank
// not stored, or at the 80th character when there is none. Every line read
// and every further piece counts toward the 704-line limit; what lies past it
// is not stored. Explains a mismatch.
std::string compareNewLines(const std::vector<StoredLine>& actual, const std::vector<CleanedLine>& expected);

// The whole check of one append: the old text is still the first bytes of the
// note pad, followed by one 0x00 (for a pad that existed) and the new lines.
// Empty when all is well.
std::string checkAppended(const PadText& oldPad, const dos::Bytes& newText, const std::vector<std::string>& textLines);

}  // namespace appendtest
