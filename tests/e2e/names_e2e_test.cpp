// Accented names typed as the screen shows them, through the real terminal:
// the keyboard sends UTF-8, the program sees code page 437, and a text file
// named with an accented letter opens under the system's UTF-8 spelling.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"

namespace e2e {
namespace {

namespace keys = console::keys;

// Names as the database holds them, in code page 437: ü 0x81, Ü 0x9A, Ö 0x99,
// ö 0x94, Å 0x8F, é 0x82.
std::string familyDescription() {
  return "individual 1 M\x81ller / J\x81rgen\n"
         "individual 2 \x99" "berg / \x8Fsa\n  sex F\n"
         "individual 3 Garcia / Jos\x82\n"
         "individual 4 Baker / Ann\n  sex F\n"
         "individual 5 Wasa / Lech\n"
         "individual 6 Walesa / Lech\n";
}

class NamesRun : public ProgramRun {
 protected:
  void SetUp() override {
    makeDatabase("PAF", familyDescription());
    writeFile("TEXT/M\xC3\xBCller.txt", "A letter from Bremen.\r\n");  // the system's spelling
  }

  // From the opening screen to the name fields, the text typed as its name
  // shows on the screen.
  static void toTheNameFields(PtyTerminal& t, const std::string& textName) {
    t.press("C");
    ASSERT_TRUE(t.waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t.dump();
    t.typeLine("PAF");
    ASSERT_TRUE(t.waitUntil([&] { return t.cursor() == console::FieldSpot{5, 47}; })) << t.dump();
    t.typeLine("TEXT");
    t.typeLine(textName);
    ASSERT_TRUE(t.waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t.dump();
    t.press(keys::Enter);
    ASSERT_TRUE(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t.dump();
    t.press("S");
    ASSERT_TRUE(t.waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t.dump();
    t.typeLine("");
  }
};

TEST_F(NamesRun, AnAccentedCapitalTypedInUtf8FindsTheNameAndTheAccentedTextFileOpens) {
  auto t = startAtOpening();
  toTheNameFields(*t, "M\x81ller.txt");
  t->typeLine("M\x9ALLER");  // MÜLLER, sent by the terminal as UTF-8
  t->typeLine("");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  EXPECT_EQ(t->text(4, 10, 7), "RIN  1 ");
  EXPECT_EQ(t->text(4, 25, 15), "M\x9ALLER, J\x81rgen ");
  t->press("Y");
  finishAndQuit(*t);
  if (HasFatalFailure()) return;
  EXPECT_EQ(notesOf("PAF", 1), "\nA letter from Bremen.\n");
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
  // The log names the text in UTF-8, with the platform's separator.
  std::string text = programsUnderTest().underWine ? "TEXT\\M\xC3\xBCller.txt" : "TEXT/M\xC3\xBCller.txt";
  std::string log = bytesOf("PAF/NOTEIN.LOG");
  EXPECT_NE(log.find("  " + text + "  RIN 1  "), std::string::npos) << log;
}

TEST_F(NamesRun, ASmallAccentedLetterFindsItsCapitalAndAMissingNameIsShownAsTyped) {
  auto t = startAtOpening();
  toTheNameFields(*t, "m\x81ller.txt");
  t->typeLine("\x94" "berg");  // öberg
  t->typeLine("");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  EXPECT_EQ(t->text(4, 25, 11), "\x99" "BERG, \x8Fsa ");
  t->press("n");
  ASSERT_TRUE(t->waitForText(10, 24, "<C>ontinue or <Q>uit ?")) << t->dump();
  t->press("c");
  ASSERT_TRUE(t->waitForText(14, 20, "Press <S>earch again or <Q>uit.")) << t->dump();
  EXPECT_EQ(t->text(10, 24, 19), "\x99" "BERG,  not found. ");
  t->press("s");
  ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
  t->typeLine("");
  t->typeLine("garcia");
  t->typeLine("Jos\x82");  // José keeps his last letter
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  EXPECT_EQ(t->text(4, 25, 13), "GARCIA, Jos\x82 ");
  t->press("n");
  ASSERT_TRUE(t->waitForText(10, 24, "<C>ontinue or <Q>uit ?")) << t->dump();
  t->press("c");
  ASSERT_TRUE(t->waitForText(14, 20, "Press <S>earch again or <Q>uit.")) << t->dump();
  t->press("s");
  ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
  t->typeLine("");
  t->typeLine("M\x9ALLER");
  t->typeLine("Hans");
  ASSERT_TRUE(t->waitForText(14, 20, "Press <S>earch again or <Q>uit.")) << t->dump();
  EXPECT_EQ(t->text(10, 24, 26), "M\x9ALLER, Hans not found.   ");
  t->press("q");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(notesOf("PAF", 2), "");
}

// Letters code page 437 lacks, sent by the terminal in UTF-8 (WAŁĘSA, as
// typed on a Polish keyboard or pasted), are typed as their plain forms, the
// way a note pad stores the name: Wałęsa is found as WALESA, and not as WASA,
// the name left when they are dropped.
TEST_F(NamesRun, LettersTheCodePageLacksAreTypedAsTheirPlainForms) {
  auto t = startAtOpening();
  toTheNameFields(*t, "M\x81ller.txt");
  t->send("WA\xC5\x81\xC4\x98SA");  // WAŁĘSA
  ASSERT_TRUE(t->waitForText(4, 43, "WALESA")) << t->dump();
  t->press(keys::Enter);
  t->send("L\xC3\xA9" "ch\xE2\x80\x99\xE4\xB8\xAD");  // Léch’ and a CJK letter, which has no plain form
  ASSERT_TRUE(t->waitForText(5, 43, "L\x82" "ch' ")) << t->dump();
  for (int i = 0; i < 4; ++i) t->press(keys::Backspace);
  t->typeLine("ech");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  EXPECT_EQ(t->text(4, 10, 7), "RIN  6 ");
  EXPECT_EQ(t->text(4, 25, 13), "WALESA, Lech ");
  t->press("Y");
  finishAndQuit(*t);
  if (HasFatalFailure()) return;
  EXPECT_EQ(notesOf("PAF", 6), "\nA letter from Bremen.\n");
  EXPECT_EQ(notesOf("PAF", 5), "");
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

}  // namespace
}  // namespace e2e
