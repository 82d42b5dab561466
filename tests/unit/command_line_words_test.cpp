// The Windows command line as the program takes it: split by the usual rules,
// a quoted folder's last backslash kept, "/?" as --help, and every word in
// code page 437, the letters it lacks through the short name or refused.
#include <gtest/gtest.h>

#include "console/command_line_words.h"

namespace {

struct Split {
  std::u16string line;
  std::vector<std::u16string> words;
};

class SplitTest : public ::testing::TestWithParam<Split> {};

TEST_P(SplitTest, GivesTheWordsMeant) { EXPECT_EQ(console::splitCommandLine(GetParam().line), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(
        Split{u"notein.exe", {}},
        Split{u"\"C:\\Program Files\\notein.exe\"  --undo   PAF ", {u"--undo", u"PAF"}},
        Split{u"C:\\notein\\notein.exe --undo \"C:\\My Db\"", {u"--undo", u"C:\\My Db"}},
        // A folder as Explorer copies it: the backslash before the closing
        // quote is the folder's own.
        Split{u"notein.exe --undo \"C:\\My Db\\\"", {u"--undo", u"C:\\My Db\\"}},
        Split{u"notein.exe --undo \"C:\\My Db\\\" --yes", {u"--undo", u"C:\\My Db\\", u"--yes"}},
        Split{u"notein.exe --undo \"C:\\\"\t--no-wait", {u"--undo", u"C:\\", u"--no-wait"}},
        Split{u"notein.exe \"C:\\My Db\\\\\" x", {u"C:\\My Db\\", u"x"}},
        // Inside a word a backslash before a quote still escapes it.
        Split{u"notein.exe --name \"O\\\"Hara, Jo\"", {u"--name", u"O\"Hara, Jo"}},
        Split{u"notein.exe a\\\\\\\"b \"say \"\"hi\"\"\"", {u"a\\\"b", u"say \"hi\""}},
        Split{u"notein.exe C:\\PAF\\ \"\" x\\\\y", {u"C:\\PAF\\", u"", u"x\\\\y"}},
        Split{u"notein.exe Familie\" \"M\u00FC", {u"Familie M\u00FC"}}));

TEST(CodePage437Form, TakesEveryLetterItHoldsAndRefusesTheRest) {
  EXPECT_EQ(console::inCodePage437(u"C:\\Familie\\M\u00FC"), "C:\\Familie\\M\x81");
  EXPECT_EQ(console::inCodePage437(u"Ren\u00E9 \u00C7a\u00DF\u00BD"), "Ren\x82 \x80" "a\xE1\xAB");
  EXPECT_EQ(console::inCodePage437(u"tab\there~\x7F"), "tab\there~\x7F");  // ASCII as itself, not as glyphs
  EXPECT_EQ(console::inCodePage437(u"\u263A"), std::nullopt);             // the screen's glyph for byte 1
  EXPECT_EQ(console::inCodePage437(u"\u0141\u00F3d\u017A"), std::nullopt);  // Łódź: no Ł, no ź
  EXPECT_EQ(console::inCodePage437(u"\U0001F600"), std::nullopt);
  EXPECT_EQ(console::inCodePage437(std::u16string(1, char16_t(0xD800))), std::nullopt);
  EXPECT_EQ(console::shownInCodePage437(u"C:\\\u0141\u00F3d\u017A\\\U0001F600"), "C:\\?\xA2" "d?\\?");
}

TEST(ProgramArguments, HelpForSlashQuestionMarkAndShortNamesForOtherLetters) {
  std::vector<std::u16string> asked;
  auto alias = [&](const std::u16string& word) -> std::optional<std::u16string> {
    asked.push_back(word);
    if (word == u"C:\\\u0141\u00F3d\u017A") return u"C:\\ODZ~1";
    return std::nullopt;
  };
  console::CommandLineWords words = console::programArguments(u"notein.exe /?", alias);
  EXPECT_EQ(words.arguments, std::vector<std::string>{"--help"});
  EXPECT_FALSE(words.unnamed);

  words = console::programArguments(u"notein.exe --undo \"C:\\Familie\\M\u00FC\\\" --yes", alias);
  EXPECT_EQ(words.arguments, (std::vector<std::string>{"--undo", "C:\\Familie\\M\x81\\", "--yes"}));
  EXPECT_TRUE(asked.empty());

  words = console::programArguments(u"paf-notes.exe C:\\\u0141\u00F3d\u017A 4", alias);
  EXPECT_EQ(words.arguments, (std::vector<std::string>{"C:\\ODZ~1", "4"}));
  EXPECT_FALSE(words.unnamed);

  words = console::programArguments(u"paf-notes.exe --check C:\\\u017Bywiec", alias);
  EXPECT_EQ(words.unnamed, u"C:\\\u017Bywiec");
  EXPECT_EQ(asked.back(), u"C:\\\u017Bywiec");
  words = console::programArguments(u"paf-notes.exe --check C:\\\u017Bywiec", nullptr);
  EXPECT_EQ(words.unnamed, u"C:\\\u017Bywiec");
}

TEST(ProgramArguments, ANameWithALetterCodePage437LacksGoesOnInUtf8) {
  auto none = [](const std::u16string&) -> std::optional<std::u16string> { return std::nullopt; };
  console::CommandLineWords words =
      console::programArguments(u"notein.exe --import C:\\PAF T.TXT --name \"WA\u0141\u0118SA, Lech\"", none);
  EXPECT_FALSE(words.unnamed);
  EXPECT_EQ(words.arguments.back(), "WA\xC5\x81\xC4\x98SA, Lech");
  words = console::programArguments(u"notein.exe --import C:\\PAF T.TXT --name M\u00FCller", none);
  EXPECT_EQ(words.arguments.back(), "M\x81ller");  // code page 437 holds it
  // A letter beyond the first plane in four bytes; half of one as U+FFFD.
  words = console::programArguments(u"notein.exe --name \U0001D49C\u0141" + std::u16string(1, char16_t(0xDC00)), none);
  EXPECT_EQ(words.arguments.back(), "\xF0\x9D\x92\x9C\xC5\x81\xEF\xBF\xBD");
  // After "--" every word is a folder or a text, even one after "--name".
  words = console::programArguments(u"notein.exe --import --rin 3 -- --name \u0141\u00F3d\u017A", none);
  EXPECT_EQ(words.unnamed, u"\u0141\u00F3d\u017A");
}

}  // namespace
