/*
 * Judges one append from the files alone. The note pad's chain is read back into a single run of
 * text, which must begin with the old text, and what follows is split at its end bytes and matched
 * line by line against lines worked out afresh from the text file. Whichever check fails first is
 * returned as a sentence, so an empty string means agreement.
 */
#include "append_oracle.h"

#include <cctype>

#include "text/plain_forms.h"
#include "text/text_profile.h"
#include "note_chains.h"
#include "paf/individual_file.h"

namespace appendtest {

PadText padText(dos::FileSystem& files, const std::string& dir, std::int32_t rin) {
  auto indiv = files.openRecords(dir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
  auto records = files.openRecords(dir + "notes2.dat", paf::kNotesRecordLength, dos::Access::Read);
  paf::NotesFile notes(*records);
  PadText pad;
  std::int16_t ref = paf::readIndividual(*indiv, rin).notesRef;
  // Leaves `blocks` empty too, which is how checkAppended tells a missing pad from one that exists
  // but holds no text.
  if (ref == 0) return pad;
  paftools::ChainWalk walk = paftools::walkChain(notes, ref, notes.readHighestBlock());
  pad.blocks = walk.blocks;
  pad.text = walk.text;
  while (!pad.text.empty() && pad.text.back() == 0) pad.text.pop_back();
  return pad;
}

// The first byte of each line is taken as its start byte even when it is 0x00, so 01 41 00 00 42
// gives {01, "A"} and {00, "B"}. The last line may lack its end byte, as padText strips it.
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

std::vector<CleanedLine> expectedNewLines(const std::vector<std::string>& textLines) {
  std::string whole;
  for (const std::string& line : textLines) whole += line + "\r\n";
  // Chosen once from the whole text, so that every line is decoded in the same set.
  text::CharacterSet set = *text::profileText(whole).characterSet;
  std::vector<CleanedLine> cleaned;
  for (const std::string& line : textLines) {
    // Line ends never fall inside a character of the sets such a text is in.
    text::TextDecoder decoder(set);
    std::u32string characters;
    decoder.decode(line, characters);
    decoder.finish(characters);
    // Emptiness is judged before cleaning: a line whose characters are all dropped still counts as
    // a stored line, with no characters.
    CleanedLine out{line.empty(), {}};
    for (std::size_t i = 0; i < characters.size(); ++i) {
      char32_t c = characters[i];
      text::StoredForm form = text::storedFormOf(c, text::Letters::CodePage437);
      if (form.treatment == text::Treatment::AsItStands) out.chars.push_back(static_cast<char>(c));
      if (form.treatment == text::Treatment::PlainForm || form.treatment == text::Treatment::Kept) {
        std::string plain(form.plain);
        char32_t before = i > 0 ? characters[i - 1] : 0, after = i + 1 < characters.size() ? characters[i + 1] : 0;
        if (text::isCapitalOfSeveralLetters(form) && text::spelledInCapitals(before, after))
          for (char& letter : plain) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        out.chars += plain;
      }
      // Fills up to the next multiple of 8: after 3 characters 5 blanks, after 8 another 8.
      if (form.treatment == text::Treatment::Tab) out.chars.append(8 - out.chars.size() % 8, ' ');
    }
    cleaned.push_back(out);
  }
  return cleaned;
}

namespace {

// The length of the first piece when `rest` is cut: up to its last blank
// among the first 80 characters (not the first), else 80; and the characters
// the cut passes over.
std::pair<std::size_t, std::size_t> cutOf(const std::string& rest) {
  // The decrement comes after the test, so `at` runs from 79 at most down to 1 and a blank in the
  // first place is never chosen.
  for (std::size_t at = std::min<std::size_t>(rest.size(), 80); at-- > 1;)
    if (rest[at] == ' ') return {at, at + 1};
  return {80, 80};
}

}  // namespace

std::string compareNewLines(const std::vector<StoredLine>& actual, const std::vector<CleanedLine>& expected) {
  std::size_t a = 0;
  int counted = 0;
  bool atEnd = false;  // an empty stored line at the very end is no text
  std::uint8_t start = 0x01;
  for (std::size_t e = 0; e < expected.size(); ++e) {
    // Empty lines count here too, although they store nothing of their own.
    if (++counted > 704) break;
    if (expected[e].empty) {
      // Several empty lines in a row leave the same single mark on the next stored line.
      start = 0x01;
      continue;
    }
    std::string rest = expected[e].chars;
    while (true) {
      if (a == actual.size()) {
        // Such a line is stored as two 0x00 bytes, which padText strips at the end of the text.
        // With start byte 0x01 it would still show, so then it is required.
        if (start == 0x00 && rest.empty()) {
          atEnd = true;
          break;
        }
        return "new line " + std::to_string(e) + " is missing";
      }
      if (atEnd) return "stored line " + std::to_string(a) + " follows an empty line at the end";
      const StoredLine& got = actual[a++];
      if (got.start != start) return "stored line " + std::to_string(a - 1) + " has the wrong start byte";
      // Holds for further pieces of this line and for the next line, unless an empty one comes
      // between.
      start = 0x00;
      if (got.chars == rest) break;
      auto [kept, passed] = cutOf(rest);
      if (got.chars != rest.substr(0, kept))
        return "stored line " + std::to_string(a - 1) + " \"" + got.chars + "\" is neither \"" + rest +
               "\" nor its first piece";
      rest.erase(0, passed);
      if (++counted > 704) break;
    }
    // The break above leaves only the piece loop; stored lines beyond the limit are then reported
    // as too many.
    if (counted > 704) break;
  }
  if (a != actual.size()) return std::to_string(actual.size() - a) + " stored line(s) too many";
  return {};
}

std::string checkAppended(const PadText& oldPad, const dos::Bytes& newText, const std::vector<std::string>& textLines) {
  const dos::Bytes& oldText = oldPad.text;
  dos::Bytes prefix = oldText;
  if (!oldPad.blocks.empty()) prefix.push_back(0);  // the end byte of the old last line
  std::vector<CleanedLine> expected = expectedNewLines(textLines);
  if (newText == oldText) {
    // Nothing new (the put-back 0x00 is no text): right only when the text stores nothing.
    std::string why = compareNewLines({}, expected);
    return why.empty() ? why : "nothing was added, but " + why;
  }
  // The size test must come first, because std::equal reads as many bytes of `newText` as `prefix`
  // has.
  if (newText.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), newText.begin()))
    return "the old text is not kept as the start of the note pad";
  return compareNewLines(storedLines(newText, prefix.size()), expected);
}

}  // namespace appendtest
