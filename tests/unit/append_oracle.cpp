#include "append_oracle.h"

#include "note_chains.h"
#include "paf/individual_file.h"

namespace appendtest {

PadText padText(dos::FileSystem& files, const std::string& dir, std::int32_t rin) {
  auto indiv = files.openRecords(dir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
  auto records = files.openRecords(dir + "notes2.dat", paf::kNotesRecordLength, dos::Access::Read);
  paf::NotesFile notes(*records);
  PadText pad;
  std::int16_t ref = paf::readIndividual(*indiv, rin).notesRef;
  if (ref == 0) return pad;
  paftools::ChainWalk walk = paftools::walkChain(notes, ref, notes.readHighestBlock());
  pad.blocks = walk.blocks;
  pad.text = walk.text;
  while (!pad.text.empty() && pad.text.back() == 0) pad.text.pop_back();
  return pad;
}

std::vector<StoredLine> storedLines(const dos::Bytes& text, std::size_t from) {
  std::vector<StoredLine> lines;
  std::size_t at = from;
  while (at < text.size()) {
    StoredLine line{text[at++], {}};
    while (at < text.size() && text[at] != 0) line.chars.push_back(static_cast<char>(text[at++]));
    ++at;  // the end byte
    lines.push_back(line);
  }
  return lines;
}

std::vector<StoredLine> expectedNewLines(const std::vector<std::string>& textLines) {
  std::vector<StoredLine> lines;
  std::uint8_t start = 0x01;
  for (std::size_t i = 0; i < textLines.size() && i < 704; ++i) {
    if (textLines[i].empty()) {
      start = 0x01;
      continue;
    }
    StoredLine line{start, {}};
    for (char c : textLines[i])
      if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7F) line.chars.push_back(c);
    lines.push_back(line);
    start = 0x00;
  }
  while (!lines.empty() && lines.back() == StoredLine{0x00, {}}) lines.pop_back();
  return lines;
}

std::string compareNewLines(const std::vector<StoredLine>& actual, const std::vector<StoredLine>& expected) {
  std::size_t a = 0;
  for (std::size_t e = 0; e < expected.size(); ++e) {
    std::string rest = expected[e].chars;
    std::uint8_t start = expected[e].start;
    while (true) {
      if (a == actual.size()) return "new line " + std::to_string(e) + " is missing";
      const StoredLine& got = actual[a++];
      if (got.start != start) return "stored line " + std::to_string(a - 1) + " has the wrong start byte";
      if (got.chars == rest) break;
      if (got.chars.size() != 80 || rest.compare(0, 80, got.chars) != 0)
        return "stored line " + std::to_string(a - 1) + " \"" + got.chars + "\" is not \"" + rest +
               "\" nor its first 80 characters";
      rest.erase(0, 80);
      start = 0x00;
    }
  }
  if (a != actual.size()) return std::to_string(actual.size() - a) + " stored line(s) too many";
  return {};
}

std::string checkAppended(const PadText& oldPad, const dos::Bytes& newText, const std::vector<std::string>& textLines) {
  const dos::Bytes& oldText = oldPad.text;
  dos::Bytes prefix = oldText;
  if (!oldPad.blocks.empty()) prefix.push_back(0);  // the end byte of the old last line
  std::vector<StoredLine> expected = expectedNewLines(textLines);
  if (expected.empty()) {
    // Nothing new: the text is the old one (the put-back 0x00 is no text).
    return newText == oldText ? std::string() : "the text changed though nothing was added";
  }
  if (newText.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), newText.begin()))
    return "the old text is not kept as the start of the note pad";
  return compareNewLines(storedLines(newText, prefix.size()), expected);
}

}  // namespace appendtest
