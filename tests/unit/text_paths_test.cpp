// Every way a text is read gives the same result: the import's one reading of
// the held lines (from memory and from a file, whose pieces fall elsewhere),
// the reader that the character-set screen and the preview use, and the
// survey's look at the whole text, on random texts made of the pieces real
// texts hold (letters with their accents apart, broken UTF-8, marks, Ctrl-Z,
// every line end) so that their fast paths for plain ASCII meet every other.
#include <gtest/gtest.h>

#include <random>

#include "dos/memory_file_system.h"
#include "text/text_character_set.h"
#include "text/text_lines.h"
#include "text/text_profile.h"
#include "text/text_reader.h"
#include "text/text_summary.h"

namespace {

// "+" or "-" (whether the line holds a character) and its stored bytes.
std::vector<std::string> pathsReaderLines(std::string_view bytes, const text::TextReading& reading) {
  text::TextBytes source(bytes);
  text::TextReader reader(source, reading, "T.TXT");
  std::vector<std::string> lines;
  while (reader.nextLine()) {
    bool hasCharacters = reader.lineHasCharacters();
    if (lines.size() < 704) lines.push_back((hasCharacters ? "+" : "-") + std::string(reader.peek(1 << 20)));
  }
  return lines;
}

std::vector<std::string> pathsImportLines(std::string_view bytes, const text::TextReading& reading, bool fromFile) {
  dos::MemoryFileSystem files;
  files.setFile("T.TXT", bytes);
  std::unique_ptr<text::TextBytes> source =
      fromFile ? std::make_unique<text::TextBytes>(files, "T.TXT") : std::make_unique<text::TextBytes>(bytes);
  text::ImportText read = text::readImportText(*source, reading, "T.TXT");
  std::vector<std::string> lines;
  for (const text::TextLine& line : read.lines.held) lines.push_back((line.hasCharacters ? "+" : "-") + line.stored);
  return lines;
}

// The characters of the text, decoded straight, and what the survey should see of them.
text::TextProfile pathsExpectedProfile(std::string_view bytes, text::CharacterSet set) {
  text::TextDecoder decoder(set);
  std::u32string characters;
  decoder.decode(bytes, characters);
  decoder.finish(characters);
  text::TextProfile profile;
  std::size_t length = 0;
  bool afterCr = false;
  for (char32_t c : characters) {
    bool secondHalf = c == '\n' && afterCr;
    afterCr = c == '\r';
    if (c == '\n' || c == '\r') {
      if (!secondHalf) profile.longLine = profile.longLine || length > 80;
      if (!secondHalf) length = 0;
      continue;
    }
    if (!text::isStoredAsItStands(c)) ++profile.otherCharacters;
    if (!text::isCombiningMark(c)) ++length;
  }
  profile.longLine = profile.longLine || length > 80;
  return profile;
}

std::string pathsHex(std::string_view bytes) {
  std::string shown;
  for (unsigned char c : bytes.substr(0, 200)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
    shown += hex;
  }
  return shown;
}

TEST(TextPaths, EveryReadingOfARandomTextAgrees) {
  const char* const pieces[] = {
      "a", "Z", " ", "\t", "\r", "\n", "\r\n", "word ", "\x01", "\x1A",
      "\xC3\xA9", "\xC3", "\xA9", "\x80", "\x93", "\xFF",                      // é, broken, Windows-1252
      "\xEF\xBB\xBF", "\xCC\x88", "u\xCC\x88", "A\xCC\x8A", "n\xCC\x83\xCC\x81", "e\xCC\x82",  // marks; letters apart
      "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xC0\xAF", "\xE2\x80\x9C",           // emoji, surrogate, overlong, quote
      "\xD0\x96", "\xD0\xA3", "\xC3\x9F", "Spa\xDF\x85",                       // Ж У ß; ß and the ellipsis of 1252
  };
  std::mt19937 random(19);
  for (int round = 0; round < 6000; ++round) {
    std::string bytes;
    const bool large = random() % 20 == 0;
    for (int n = static_cast<int>(random() % 40); n > 0; --n) {
      if (large && random() % 5 == 0) bytes += std::string(random() % 20000, "ab c"[random() % 4]);
      bytes += pieces[random() % std::size(pieces)];
    }
    if (random() % 10 == 0) bytes = "\xFF\xFE" + bytes;  // UTF-16
    text::TextProfile profile = text::profileText(bytes);
    if (!profile.characterSet) continue;  // a NUL character: no text
    SCOPED_TRACE(pathsHex(bytes));
    dos::MemoryFileSystem files;
    files.setFile("T.TXT", bytes);
    EXPECT_EQ(text::textProfileOf(files, "T.TXT"), profile);
    text::TextProfile expected = pathsExpectedProfile(bytes, *profile.characterSet);
    EXPECT_EQ(profile.otherCharacters, expected.otherCharacters);
    EXPECT_EQ(profile.longLine, expected.longLine);
    for (text::Letters letters : {text::Letters::CodePage437, text::Letters::PlainAscii}) {
      text::TextReading reading{*profile.characterSet, letters};
      std::vector<std::string> read = pathsReaderLines(bytes, reading);
      EXPECT_EQ(pathsImportLines(bytes, reading, false), read);
      EXPECT_EQ(pathsImportLines(bytes, reading, true), read);
      text::TextBytes again(bytes);
      const text::ReadingTally tally = text::summarizeReading(again, reading, "T.TXT").tally;
      EXPECT_EQ(tally.kept + tally.plainForms + tally.leftOut + tally.tabs == 0, profile.storedAsItStands());
    }
    if (HasFailure()) return;
  }
}

}  // namespace
