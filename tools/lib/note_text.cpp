/*
 * Converts between text lines and the stored-line bytes of a note pad. Packing folds empty lines
 * into the start byte of the line after them, and decoding unfolds that byte into one empty line,
 * so a run of several comes back as one.
 */
#include "note_text.h"

namespace paftools {

namespace {

bool isCharacter(std::uint8_t byte) { return byte != 0x00 && byte != 0x01; }

}  // namespace

bool isStoredLineByte(std::uint8_t byte) { return byte <= 0x01 || byte >= 0x20; }

dos::Bytes packNoteLines(const std::vector<std::string>& lines) {
  dos::Bytes text;
  std::uint8_t start = 0x00;
  for (const std::string& line : lines) {
    // Nothing is written yet: "A", "", "", "B" packs to 00 41 00 01 42 00, and trailing empty
    // lines vanish.
    if (line.empty()) {
      start = 0x01;
      continue;
    }
    text.push_back(start);
    text.insert(text.end(), line.begin(), line.end());
    text.push_back(0x00);
    start = 0x00;
  }
  return text;
}

NoteText decodeNoteText(const dos::Bytes& text) {
  NoteText result;
  // The size itself stands for "no non-zero byte found".
  std::size_t lastNonZero = text.size();
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] != 0) {
      lastNonZero = i;
      break;
    }
  }
  if (lastNonZero == text.size()) return result;  // no text at all

  std::size_t at = (text.size() >= 2 && text[0] == 0x00 && text[1] == 0x01) ? 1 : 0;
  while (at <= lastNonZero) {
    std::uint8_t start = text[at];
    if (start != 0x00 && start != 0x01) break;
    // Ends up on the line's end byte, or at the size of the text if there is none.
    std::size_t past = at + 1;
    while (past < text.size() && isCharacter(text[past])) ++past;
    bool emptyPlain = start == 0x00 && past == at + 1;
    if (emptyPlain && past + 1 > lastNonZero) break;  // the zeros after the text
    if (past < text.size() && text[past] != 0x00) break;  // 0x01 inside a line
    if (start == 0x01) result.lines.emplace_back();
    result.lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(at + 1),
                              text.begin() + static_cast<std::ptrdiff_t>(past));
    if (past == text.size()) {
      result.unterminated = true;
      at = past;
      break;
    }
    at = past + 1;
  }
  result.end = at;
  return result;
}

}  // namespace paftools
