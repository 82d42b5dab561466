// How the program meets the terminals and drivers it may run under: Enter as
// CR, LF or CR LF at once, and the colours of a plain xterm.
#include <cstdlib>
#include <thread>
#include <gtest/gtest.h>

#include "program_run.h"

namespace e2e {
namespace {

class LineEnds : public ProgramRun {
 protected:
  void SetUp() override {
    writeFile("PAF/indiv2.dat", std::string(3 * 92, '\0'));
    writeFile("letter.txt", "Dear Sarah,\r\n");
  }

  // The program on a terminal of type `term`, waiting in its first field.
  std::unique_ptr<PtyTerminal> atDataDirectoryField(const char* term) {
    auto t = start(console::kRows, console::kColumns, {{"TERM", term}});
    EXPECT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
    t->press("C");
    EXPECT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{3, 47}; })) << t->dump();
    return t;
  }
};

// A CR LF pair that arrives in one go ends the field once: the LF does not
// answer the data check question ("Enter counts as yes") behind the user's back.
TEST_F(LineEnds, ReturnLineFeedTogetherIsOneEnter) {
  auto t = startAtOpening();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->send("PAF\r\n");
  ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{5, 47}; })) << t->dump();
  t->send("\r\n");
  ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{7, 47}; })) << t->dump();
  t->send("letter.txt\r\n");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  // The question still waits: N starts the setup again with every label.
  t->send("n");
  ASSERT_TRUE(t->waitUntil([&] { return t->text(3, 47, 4) == "    " && t->cursor() == console::FieldSpot{3, 47}; }))
      << t->dump();
}

// Keys sent in one burst keep their meaning: an Escape followed at once by
// Enter is an ignored Escape and then a yes, not one unknown key.
TEST_F(LineEnds, EscapeThenEnterInOneBurst) {
  auto t = startAtOpening();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->send("PAF\r\rletter.txt\r");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->send("\x1b\r");
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
}

TEST_F(LineEnds, LineFeedAloneIsEnter) {
  auto t = startAtOpening();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->send("PAF\n\nletter.txt\n");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->send("\n");
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Bright white is colour 15 and bold on every xterm, also one whose type name
// admits only eight colours; normal white is colour 7.
TEST_F(LineEnds, PlainXtermShowsBrightWhiteAsColourFifteen) {
  for (const char* term : {"xterm", "xterm-256color"}) {
    SCOPED_TRACE(term);
    auto t = start(console::kRows, console::kColumns, {{"TERM", term}});
    ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
    EXPECT_EQ(t->look(23, 22).foreground, 15);
    EXPECT_TRUE(t->look(23, 22).bold);
    EXPECT_EQ(t->look(23, 15).foreground, 7);
    EXPECT_FALSE(t->look(23, 15).bold);
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Digits typed on the number pad are digits, on every terminal type: the
// program leaves the pad in its numeric mode, as DOS had it, so that a RIN
// typed there is not sent as escape sequences the field would take for an
// Escape and two letters.
TEST_F(LineEnds, NumberPadTypesItsDigitsAndSigns) {
  for (const char* term : {"xterm-256color", "xterm", "vt100", "screen", "linux"}) {
    SCOPED_TRACE(term);
    auto t = atDataDirectoryField(term);
    if (HasFailure()) return;
    t->pressKeypad("0123456789*+,-./=");
    ASSERT_TRUE(t->waitForText(3, 47, "0123456789*+,-./=")) << t->dump();
    t->pressKeypad("\r");  // its Enter ends the field
    EXPECT_TRUE(t->waitUntil([&] { return t->rowTrimmed(10).find("not found") != std::string::npos; })) << t->dump();
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A terminal of a locale with a character set of its own (ISO-8859-1 here)
// is written and read in it: an accented letter it types reaches the field
// as the letter, the screen shows the database's letters as its own bytes,
// a letter it lacks as "?", and nothing it is sent is UTF-8, whose bytes it
// would show as other letters and act on as control characters.
TEST_F(LineEnds, ALatinOneTerminalTypesAndShowsItsOwnLetters) {
  ScratchDirectory locales;
  const std::string make = "localedef -i de_DE -f ISO-8859-1 " + locales.file("de_DE.ISO-8859-1") + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale here";
  makeDatabase("PAF", "individual 1 M\x81ller / J\x81rgen\nindividual 2 \xE0lpha / Bo\n");
  writeFile("Br\xC3\xA9" "f.txt", "Dear Sarah,\r\n");  // Bréf.txt, as the system spells it
  auto t = start(console::kRows, console::kColumns,
                 {{"LOCPATH", locales.path()}, {"LC_ALL", "de_DE.ISO-8859-1"}});
  ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->send("PAF\r\rBr\xE9" "f.txt\r");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->press(console::keys::Enter);
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
  t->press("S");
  for (const char* rin : {"1", "2"}) {
    ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
    t->typeLine(rin);
    ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
    t->press("N");
    ASSERT_TRUE(t->waitUntil([&] { return t->dump().find("Press <S>earch again") != std::string::npos; }))
        << t->dump();
    t->press("S");
  }
  t->settle();
  const std::string& shown = t->output();
  EXPECT_NE(shown.find('\xE9'), std::string::npos);            // the name typed, echoed a letter at a time
  EXPECT_NE(shown.find("M\xDCLLER"), std::string::npos);        // RIN 1's surname
  EXPECT_NE(shown.find("?LPHA"), std::string::npos);            // RIN 2's, its alpha shown as "?"
  for (char byte : shown)
    ASSERT_FALSE(static_cast<unsigned char>(byte) >= 0x80 && static_cast<unsigned char>(byte) < 0xA0)
        << "a byte of UTF-8 or a control character sent: " << static_cast<int>(static_cast<unsigned char>(byte));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Where the terminal has no colours, or the user asks for none (NO_COLOR set
// and not empty, the common convention), bright white is bold in the
// terminal's own colours and normal white is plain: no colour is sent.
TEST_F(LineEnds, WithoutColoursBrightIsBold) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    bool coloured;
  };
  const Case cases[] = {
      {"vt100", {{"TERM", "vt100"}}, false},
      {"NO_COLOR", {{"NO_COLOR", "1"}}, false},
      {"NO_COLOR on the Linux console", {{"TERM", "linux"}, {"NO_COLOR", "yes"}}, false},
      {"NO_COLOR empty", {{"NO_COLOR", ""}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = start(console::kRows, console::kColumns, c.environment);
    ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
    t->settle();
    EXPECT_TRUE(t->look(23, 22).bold);
    EXPECT_FALSE(t->look(23, 15).bold);
    EXPECT_EQ(t->look(23, 22).foreground, c.coloured ? 15 : -1);
    EXPECT_EQ(t->look(23, 15).foreground, c.coloured ? 7 : -1);
    EXPECT_EQ(t->look(1, 1).background, c.coloured ? 0 : -1);
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A key the terminal sends as an escape sequence that its type does not
// list (a cursor or function key with Shift or Ctrl, Shift-Tab, a key past
// F12, a focus report, Alt with a letter) is one key without a character: a field takes none of
// its bytes as typed letters, on every terminal type, also when they come in
// two reads.
TEST_F(LineEnds, UnlistedEscapeSequencesTypeNothing) {
  const char* const sequences[] = {"\x1b[1;5D", "\x1b[1;2A", "\x1b[15;2~", "\x1b[Z",   "\x1b[25~", "\x1b[I",
                                   "\x1b[O",    "\x1bO2P",  "\x1b[3;5~",  "\x1b[[A", "\x1b[E",   "\x1bOE",
                                   "\x1b" "c",   "\x1b" "C",  "\x1b" "5"};
  for (const char* term : {"xterm-256color", "screen", "vt100", "linux"}) {
    SCOPED_TRACE(term);
    auto t = atDataDirectoryField(term);
    if (HasFailure()) return;
    for (const char* sequence : sequences) {
      t->send(sequence);
      t->type("x");
    }
    // A sequence whose bytes come in two reads, the second after a pause.
    for (auto [first, second] : {std::pair{"\x1b[", "A"}, std::pair{"\x1b[1;", "5D"}, std::pair{"\x1bO", "P"}}) {
      t->send(first);
      std::this_thread::sleep_for(40ms);
      t->send(second);
      t->type("x");
    }
    const std::string typed(std::size(sequences) + 3, 'x');
    ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{3, 47 + static_cast<int>(typed.size())}; }))
        << t->dump();
    t->settle();
    EXPECT_EQ(t->rowTrimmed(3), std::string(13, ' ') + "Drive:\\path\\ of PAF Data Files : " + typed) << t->dump();
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// What the opening screen takes as no key, pressed at it: the opening
// stands, and a key after it still ends the program there.
class OpeningKeys : public LineEnds, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(OpeningKeys, TypeNothingAtTheOpening) {
  auto t = startAtOpening();
  for (const std::string& sent : GetParam()) t->send(sent);
  t->settle(300ms);
  EXPECT_TRUE(t->waitForText(23, 15, kContinuePrompt, 0ms)) << t->dump();
  EXPECT_FALSE(t->waitForExit(200ms));
  t->press("x");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(t->text(2, 34, 14), "* TERMINATED *");
}

// Alt with C, which the terminal sends as an Escape and the letter, is not C
// at the opening screen, nor an Escape that ends the program there: it types
// nothing, as on the Windows console. A letter the code page lacks types its
// plain form only into a field: at a question it answers nothing, as before
// it had a plain form; Ć is not C, nor are Ł or € another key.
INSTANTIATE_TEST_SUITE_P(AltAndLettersTheCodePageLacks, OpeningKeys,
                         ::testing::Values(std::vector<std::string>{"\x1b" "c", "\x1b" "C"},
                                           std::vector<std::string>{"\xc4\x86", "\xc5\x81", "\xe2\x82\xac"}));

}  // namespace
}  // namespace e2e
