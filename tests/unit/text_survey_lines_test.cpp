// The one reading of a text: the lines it holds are those a reader of the
// text gives, however long the text and wherever UTF-8 breaks; a survey is
// taken again only while the file holds the same bytes.
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"
#include "text/text_character_set.h"
#include "text/text_profile.h"
#include "text/text_reader.h"

namespace {

using append::StoredLines;

constexpr std::size_t kHeld = 704 * 256;  // characters a note pad can take of the first lines

// The lines a text reader gives: the first 704, each up to kHeld characters.
StoredLines readerLines(std::string_view bytes, append::CharacterSet set) {
  append::TextBytes source(bytes);
  append::TextReader reader(source, set, "T.TXT");
  StoredLines lines;
  while (reader.nextLine()) {
    if (lines.held.size() < 704) {
      append::StoredLine line;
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
::testing::AssertionResult holdsReachableLines(const StoredLines& survey, const StoredLines& reader) {
  if (survey.lineCount != reader.lineCount) return ::testing::AssertionFailure() << "line count " << survey.lineCount;
  std::size_t held = 0;
  for (std::size_t i = 0; i < reader.held.size() && held < kHeld; ++i) {
    if (i >= survey.held.size()) return ::testing::AssertionFailure() << "line " << i << " not held";
    const auto& [stored, hasCharacters] = survey.held[i];
    const std::string& expected = reader.held[i].stored;
    std::size_t needed = std::min(expected.size(), kHeld - held);
    if (hasCharacters != reader.held[i].hasCharacters || stored.size() < needed ||
        expected.compare(0, stored.size(), stored) != 0)
      return ::testing::AssertionFailure() << "line " << i << ": \"" << stored.substr(0, 100) << "\"";
    held += expected.size();
  }
  return ::testing::AssertionSuccess();
}

append::SurveyedText surveyed(std::string_view bytes) {
  append::TextBytes source(bytes);
  return append::surveyText(source);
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

TEST(TextSurveyLines, HeldLinesAreTheLinesAReaderGives) {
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
      {"UTF-8 broken past the kept bytes", repeated("caf\xC3\xA9 au lait\r\n", 200000) + "caf\xE9\r\n"},
  };
  for (const Case& c : cases) {
    append::SurveyedText text = surveyed(c.bytes);
    ASSERT_TRUE(text.profile.characterSet) << c.name;
    EXPECT_TRUE(holdsReachableLines(text.lines, readerLines(c.bytes, *text.profile.characterSet))) << c.name;
    EXPECT_EQ(text.profile, append::profileText(c.bytes)) << c.name;
  }
}

TEST(TextSurveyLines, UTF8ThatBreaksLateIsReadAgainAsACodePage) {
  std::string text = repeated("plain words\r\n", 100000) + "caf\xE9\r\n";
  dos::MemoryFileSystem files;
  files.setFile("C:\\LATE.TXT", text);
  auto survey = append::surveyTextFile(files, "C:\\LATE.TXT");
  EXPECT_EQ(survey->profile.characterSet, append::CharacterSet::Windows1252);
  EXPECT_EQ(survey->profile.plainForms, 1u);
  EXPECT_EQ(survey->lines.lineCount, 100001u);
  EXPECT_EQ(survey->identity.length, text.size());
}

TEST(TextSurveyLines, ASurveyIsTakenAgainOnlyForTheSameBytes) {
  dos::MemoryFileSystem files;
  files.setFile("C:\\T.TXT", "first\r\n");
  auto survey = append::surveyTextFile(files, "C:\\T.TXT");
  EXPECT_EQ(append::textFileAsSurveyed(files, "C:\\T.TXT", survey), survey);
  // Another file of the same name later, or other bytes at the same length
  // and time of change: read afresh.
  files.setFile("C:\\T.TXT", "other\r\n");
  auto again = append::textFileAsSurveyed(files, "C:\\T.TXT", survey);
  EXPECT_NE(again, survey);
  EXPECT_EQ(again->lines.held.front().stored, "other");
  auto forged = std::make_shared<append::SurveyedText>(*survey);
  forged->identity.changed = again->identity.changed;  // "first" at the time "other" was written
  auto checked = append::textFileAsSurveyed(files, "C:\\T.TXT", forged);
  EXPECT_NE(checked, forged);
  EXPECT_EQ(checked->lines.held.front().stored, "other");
}

}  // namespace
