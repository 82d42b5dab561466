// The one reading of a text for an import: the lines it holds are those a
// reader of the text gives, however long the text, in every reading.
#include <gtest/gtest.h>

#include <optional>

#include "dos/memory_file_system.h"
#include "text/text_character_set.h"
#include "text/text_lines.h"
#include "text/text_profile.h"
#include "text/text_reader.h"

namespace {

using text::TextLines;
using text::TextReading;

constexpr std::size_t kHeld = 704 * 256;  // characters a note pad can take of the first lines

// The lines a text reader gives: the first 704, each up to kHeld characters.
TextLines readerLines(std::string_view bytes, const TextReading& reading) {
  text::TextBytes source(bytes);
  text::TextReader reader(source, reading, "T.TXT");
  TextLines lines;
  while (reader.nextLine()) {
    if (lines.held.size() < 704) {
      text::TextLine line;
      line.hasCharacters = reader.lineHasCharacters();
      line.stored = std::string(reader.peek(kHeld + 1));
      lines.held.push_back(line);
    }
    ++lines.lineCount;
  }
  return lines;
}

// The survey holds the reader's lines as far as a note pad can reach: all of
// them until kHeld characters are held, the one that reaches it at least up
// to there.
::testing::AssertionResult holdsReachableLines(const TextLines& survey, const TextLines& reader) {
  if (survey.lineCount != reader.lineCount) return ::testing::AssertionFailure() << "line count " << survey.lineCount;
  std::size_t held = 0;
  for (std::size_t i = 0; i < reader.held.size() && held < kHeld; ++i) {
    if (i >= survey.held.size()) return ::testing::AssertionFailure() << "line " << i << " not held";
    const std::string& stored = survey.held[i].stored;
    bool hasCharacters = survey.held[i].hasCharacters;
    const std::string& expected = reader.held[i].stored;
    std::size_t needed = std::min(expected.size(), kHeld - held);
    if (hasCharacters != reader.held[i].hasCharacters || stored.size() < needed ||
        expected.compare(0, stored.size(), stored) != 0)
      return ::testing::AssertionFailure() << "line " << i << ": \"" << stored.substr(0, 100) << "\"";
    held += expected.size();
  }
  return ::testing::AssertionSuccess();
}

struct Case {
  const char* name;
  std::string bytes;
};

std::string repeated(std::string_view line, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += line;
  return text;
}

TEST(TextLines, HeldLinesAreTheLinesAReaderGives) {
  const Case cases[] = {
      {"empty", ""},
      {"only line ends", "\r\n\n\r\r\n"},
      {"no last line end", "one\r\ntwo"},
      {"CR alone", "a\rb\r"},
      {"CR LF across pieces", repeated("x", 16383) + "\r\n" + "y\r\n"},
      {"tabs and controls", "a\tb\x01\x7F\t\tc\r\n\t\x02\r\n"},
      {"control characters only", "\x01\x02\r\n\r\n"},
      {"more lines than the limit", repeated("line\r\n", 900)},
      {"a very long line", std::string(300000, 'w') + "\r\nnext\r\n"},
      {"UTF-8 letters", "Jos\xC3\xA9 M\xC3\xBCller\r\n\xE2\x80\x9Cquoted\xE2\x80\x9D\r\n"},
      {"Windows-1252", "don\x92t \x93quote\x94 caf\xE9\r\n"},
      {"UTF-8 with a mark", "\xEF\xBB\xBFmarked\r\n"},
      {"UTF-16", std::string("\xFF\xFEh\0i\0\r\0\n\0", 10)},
      {"Ctrl-Z ends it", "before\r\n\x1A" "after\r\n"},
      {"UTF-8 broken at the very end", "caf\xC3"},
      {"UTF-8 with a byte of Windows-1252", repeated("caf\xC3\xA9 au lait\r\n", 2000) + "caf\xE9\r\n"},
      // A letter and its combining mark, in one piece and in two.
      {"decomposed letters", "Mu\xCC\x88ller A\xCC\x8A\r\n"},
      {"decomposed letter where the held characters end", std::string(kHeld - 1, 'x') + "u\xCC\x88\xCC\x81\r\n"},
      {"decomposed letter past the held characters", std::string(kHeld, 'x') + "u\xCC\x88\r\nnext\r\n"},
      {"decomposed letter across pieces", repeated("x", 16383) + "u\xCC\x88" + "\r\n" + repeated("y", 16382) + "\r\nE\xCC\x81"},
      {"Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\r\n"},
      // ЖУКОВ, ГРАЧ and Ж. over many pieces: a capital of several letters
      // takes the case of the letters beside it wherever a piece ends.
      {"Cyrillic capitals", repeated("\xD0\x96\xD0\xA3\xD0\x9A\xD0\x9E\xD0\x92 \xD0\x93\xD0\xA0\xD0\x90\xD0\xA7 \xD0\x96. ", 3000) + "\r\n"},
  };
  for (const Case& c : cases) {
    std::optional<text::CharacterSet> set = text::profileText(c.bytes).characterSet;
    ASSERT_TRUE(set) << c.name;
    for (text::Letters letters : {text::Letters::CodePage437, text::Letters::PlainAscii}) {
      TextReading reading{*set, letters};
      text::TextBytes bytes(c.bytes);
      text::ImportText text = text::readImportText(bytes, reading, "T.TXT");
      EXPECT_TRUE(holdsReachableLines(text.lines, readerLines(c.bytes, reading))) << c.name;
      EXPECT_EQ(text.identity.length, c.bytes.size());
    }
  }
}

// What each line's characters became adds up to what a reader of the whole
// text counts.
TEST(TextLines, EachLineCountsWhatItsCharactersBecame) {
  std::string text = "Jose\xCC\x81 \xE2\x80\x9Cq\xE2\x80\x9D\t\x01\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD\r\n";
  for (text::Letters letters : {text::Letters::CodePage437, text::Letters::PlainAscii}) {
    TextReading reading{text::CharacterSet::Utf8, letters};
    text::TextBytes bytes(text);
    text::ImportText held = text::readImportText(bytes, reading, "T.TXT");
    text::TextBytes again(text);
    text::TextReader reader(again, reading, "T.TXT");
    while (reader.nextLine()) reader.peek(1000);
    text::ReadingTally sum;
    for (const text::TextLine& line : held.lines.held) {
      sum.characters += line.tally.characters;
      sum.kept += line.tally.kept;
      sum.plainForms += line.tally.plainForms;
      sum.leftOut += line.tally.leftOut;
      sum.tabs += line.tally.tabs;
    }
    const text::ReadingTally& read = reader.tally();
    EXPECT_EQ(sum.characters, read.characters);
    EXPECT_EQ(sum.kept, read.kept);
    EXPECT_EQ(sum.plainForms, read.plainForms);
    EXPECT_EQ(sum.leftOut, read.leftOut);
    EXPECT_EQ(sum.tabs, read.tabs);
  }
}

// A text that reads as UTF-8 for more than the bytes kept for the
// single-byte sets, then breaks: those sets read it again from its start,
// from the file or from memory, and one of them is chosen.
TEST(TextLines, UTF8ThatBreaksLateIsReadAgainInTheSingleByteSets) {
  std::string text = repeated("plain words\r\n", 100000) + "caf\xE9\r\n";
  dos::MemoryFileSystem files;
  files.setFile("C:\\LATE.TXT", text);
  text::TextIdentity identity;
  text::TextProfile fromFile = text::textProfileOf(files, "C:\\LATE.TXT", &identity);
  text::TextProfile fromMemory = text::profileText(text);
  EXPECT_EQ(fromFile.characterSet, text::CharacterSet::Windows1252);
  EXPECT_EQ(fromMemory.characterSet, text::CharacterSet::Windows1252);
  EXPECT_EQ(fromFile.otherCharacters, 1u);
  EXPECT_EQ(fromMemory.otherCharacters, 1u);
  EXPECT_EQ(identity.length, text.size());
}

}  // namespace
