#pragma once
// The text of a note pad: stored lines, each a start byte (0x00 after the
// previous line, 0x01 when an empty line stands before it), the characters and
// an end byte 0x00; zeros after the last line.
#include <cstddef>
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace paftools {

// Packs text lines into stored lines. Empty lines become the start byte 0x01
// of the next stored line (several count as one); empty lines at the end store
// nothing. Characters are stored as given.
dos::Bytes packNoteLines(const std::vector<std::string>& lines);

struct NoteText {
  // The lines as the pad shows them: an empty line where a stored line begins
  // with 0x01, then the line itself.
  std::vector<std::string> lines;
  // Where the stored lines end: every byte from here on should be 0x00.
  std::size_t end = 0;
  // The last stored line runs to the end of the text without its end byte.
  bool unterminated = false;
};

// Reads stored lines from the concatenated text areas of a chain. Also accepts
// the one 0x00 that an append to a pad without text puts in front of its first
// stored line (the pad then begins 0x00 0x01). A plain start byte followed by
// an end byte (an empty stored line) counts as a line only when more text
// follows; otherwise it is where the zeros after the text begin. The reading
// stops at the first byte that cannot be a start byte where one is due, or at
// a 0x01 inside a line.
NoteText decodeNoteText(const dos::Bytes& text);

// The bytes a stored line may hold: 0x00 and 0x01 separators, and characters
// from 0x20 on (above 0x7F the letters of code page 437, as names hold them).
bool isStoredLineByte(std::uint8_t byte);

}  // namespace paftools
