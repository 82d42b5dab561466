// Whole imports in a real terminal, on databases built by paf-make and read
// back with paf-notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"

namespace e2e {
namespace {

namespace keys = console::keys;

// RIN 25 is Thomas Baker, husband of RIN 26; RIN 3 and 12 are both John Carter;
// RIN 7 already has notes. Everyone else is a plain filler.
std::string familyDescription() {
  // Each record opens with an "individual" line, and the indented lines after it belong to that
  // individual. A new field for one RIN therefore has to go inside its own case, before the loop
  // moves on.
  std::string d;
  for (int rin = 1; rin <= 30; ++rin) {
    d += "individual " + std::to_string(rin) + " ";
    switch (rin) {
      case 3: d += "Carter / John / Henry\n  born 12 Mar 1850\n"; break;
      case 7: d += "Webb / Hannah\n  sex F\n  note Kept a shop in Stroud.\n"; break;
      case 12: d += "Carter / John\n  christened 4 Jun 1878\n"; break;
      case 25: d += "Baker / Thomas\n  born 2 Feb 1841\n"; break;
      case 26: d += "Hughes / Sarah\n  sex F\n"; break;
      // The letter repeats after 26 RINs: 1 and 27 both give PersonB. Filler names are thus not
      // unique, and a search by one of them could stop at more than one individual.
      default: d += "Filler / Person" + std::string(1, static_cast<char>('A' + rin % 26)) + "\n";
    }
  }
  // This link is what puts Sarah Hughes on the "Wife" row that expectThomasBaker reads.
  d += "marriage 1 husband 25 wife 26\n";
  return d;
}

const char* const kLetter = "Dear Thomas,\r\nThe harvest is in.\r\nYour loving sister.\r\n";
// The letter as notesOf gives it back: line feeds alone, and an empty line in front that sets it
// off from notes already in the pad. Change it together with kLetter.
const char* const kLetterNotes = "\nDear Thomas,\nThe harvest is in.\nYour loving sister.\n";

// The steps shared by the tests below. A failed ASSERT_ inside a helper leaves only that helper,
// so the test itself still goes on to its next step.
class ImportRun : public ProgramRun {
 protected:
  void SetUp() override {
    makeDatabase("PAF", familyDescription());
    writeFile("TEXT/letter.txt", kLetter);
  }

  // From the opening screen to the specific-or-all question.
  static void setUpSession(PtyTerminal& t) {
    t.press("C");
    ASSERT_TRUE(t.waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t.dump();
    t.typeLine("PAF");
    // The prompt on row 3 starts at column 14 and is 33 characters long, so column 47 comes right
    // after it. The cursor at row 5, column 47 therefore shows that the first entry was taken and
    // the next field is waiting.
    ASSERT_TRUE(t.waitUntil([&] { return t.cursor() == console::FieldSpot{5, 47}; })) << t.dump();
    t.typeLine("TEXT");
    // SetUp writes the file as letter.txt, so this step also needs the name to be found in
    // capitals.
    t.typeLine("LETTER.TXT");
    ASSERT_TRUE(t.waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t.dump();
    // Column 46 is the Y of "[Y/N]", the 30th character of a prompt that starts at column 17.
    // Enter alone is then taken as yes.
    EXPECT_TRUE(t.look(10, 46).bright());
    t.press(keys::Enter);
    ASSERT_TRUE(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t.dump();
  }

  // An empty `rin` sends Enter alone, which leads to the search by name.
  static void chooseRin(PtyTerminal& t, const std::string& rin) {
    ASSERT_TRUE(t.waitForText(1, 20, "NOTES TO PRINT or TRANFER")) << t.dump();
    ASSERT_TRUE(t.waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t.dump();
    t.typeLine(rin);
  }

  static void expectThomasBaker(PtyTerminal& t) {
    ASSERT_TRUE(t.waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t.dump();
    EXPECT_EQ(t.text(4, 10, 8), "RIN  25 ");
    // The name fills 13 columns; the three blanks after it show that nothing else follows. The
    // brightness check below covers just those 13.
    EXPECT_EQ(t.text(4, 25, 16), "BAKER, Thomas   ");
    EXPECT_TRUE(t.allBright(4, 10, 6));
    EXPECT_TRUE(t.allBright(4, 25, 13));
    EXPECT_EQ(t.text(5, 25, 7), "Born : ");
    EXPECT_EQ(t.rowTrimmed(6), std::string(24, ' ') + "Wife : HUGHES, Sarah");
    EXPECT_TRUE(t.allNormal(6, 25, 20));
  }

  // Leaves the question unanswered, so that the caller can go on with Y or end with N.
  static void expectFinishedQuestion(PtyTerminal& t) {
    ASSERT_TRUE(t.waitForText(8, 20, "Would you like to add another file [Y/N] ? ")) << t.dump();
    EXPECT_EQ(t.text(2, 32, 14), "** FINISHED **");
    EXPECT_TRUE(t.allBright(2, 32, 14));
    EXPECT_EQ(t.text(5, 11, 56), "You have just added an ASCII Text file to your PAF notes");
  }

  // A status counts only for a program that exited by itself, hence both checks. The screen must
  // also be left blank on every row.
  static void expectCleanEnd(PtyTerminal& t) {
    auto ending = t.waitForExit();
    ASSERT_TRUE(ending) << t.dump();
    EXPECT_TRUE(ending->exited());
    EXPECT_EQ(ending->status, 0);
    for (int row = 1; row <= console::kRows; ++row) EXPECT_EQ(t.rowTrimmed(row), "") << "row " << row;
  }

  // Reads the PAF database only, and belongs after expectCleanEnd, when the program no longer has
  // the files in use.
  void expectSoundNotes() {
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
    EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
  }
};

// The road of one typical import: C, the directories and the name, Enter at the
// data check, S, RIN 25, Y, N.
TEST_F(ImportRun, TypicalImportToOneRin) {
  auto t = startAtOpening();
  setUpSession(*t);
  t->press("S");
  chooseRin(*t, "25");
  expectThomasBaker(*t);
  t->press("Y");
  expectFinishedQuestion(*t);
  t->press("N");
  expectCleanEnd(*t);
  EXPECT_EQ(notesOf("PAF", 25), kLetterNotes);
  // The wife shown on the screen and an individual with earlier notes must both be untouched.
  EXPECT_EQ(notesOf("PAF", 26), "");
  EXPECT_EQ(notesOf("PAF", 7), "Kept a shop in Stroud.\n");
  expectSoundNotes();
}

// A name search with two candidates: the first is passed over, the second
// taken; then "Y" for another file, choice 1 straight to the selection form,
// RIN 25, and "N" at the end.
TEST_F(ImportRun, NameSearchThenSameDatabaseAndTextToAnotherRin) {
  auto t = startAtOpening();
  setUpSession(*t);
  t->press("s");
  chooseRin(*t, "");
  t->typeLine("carter");
  t->typeLine("John");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  EXPECT_EQ(t->text(4, 10, 7), "RIN  3 ");
  EXPECT_EQ(t->text(4, 25, 19), "CARTER, John Henry ");
  t->press("n");
  ASSERT_TRUE(t->waitForText(10, 24, "<C>ontinue or <Q>uit ?")) << t->dump();
  t->press("c");
  // The question is worded and placed alike for both candidates, so waiting for RIN 12 first makes
  // sure that the answer goes to the second one.
  ASSERT_TRUE(t->waitForText(4, 10, "RIN  12 ")) << t->dump();
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  // RIN 12 has a christening and no birth, so "Chr" stands where "Born" would.
  EXPECT_EQ(t->text(5, 25, 7), "Chr  : ");
  t->press("y");
  expectFinishedQuestion(*t);
  t->press("Y");
  ASSERT_TRUE(t->waitForText(7, 15, "Select choice by number ")) << t->dump();
  EXPECT_EQ(t->text(2, 15, 36), "1> Same Data Base, Same Text File ? ");
  t->press("1");
  chooseRin(*t, "25");
  expectThomasBaker(*t);
  t->press("Y");
  expectFinishedQuestion(*t);
  t->press("n");
  expectCleanEnd(*t);
  EXPECT_EQ(notesOf("PAF", 12), kLetterNotes);
  EXPECT_EQ(notesOf("PAF", 25), kLetterNotes);
  EXPECT_EQ(notesOf("PAF", 3), "");
  expectSoundNotes();
}

// Several hundred individuals, some with notes, each given the letter through
// one carry-over after another; the notes file is sound afterwards.
TEST_F(ImportRun, AllIndividualsOfALargerDatabase) {
  constexpr int kPeople = 300;
  std::string d;
  for (int rin = 1; rin <= kPeople; ++rin) {
    d += "individual " + std::to_string(rin) + " Family" + std::string(1, static_cast<char>('A' + rin % 26)) +
         " / Person\n";
    if (rin % 7 == 0) d += "  note Existing note of " + std::to_string(rin) + ".\n";
    // No RIN up to 300 divides by both 7 and 50 (the first is 350), so no pad gets both kinds of
    // note. The long ones hold 20 lines of 49 bytes, 980 in all.
    if (rin % 50 == 0)
      for (int line = 0; line < 20; ++line) d += "  note A longer note pad that runs over several blocks.\n";
  }
  makeDatabase("BIG", d);
  auto t = startAtOpening();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->typeLine("BIG");
  t->typeLine("TEXT");
  t->typeLine("letter.txt");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->press("y");
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
  t->press("A");
  ASSERT_TRUE(t->waitForText(4, 18, "You have just request to add letter.txt")) << t->dump();
  t->press("Y");
  expectFinishedQuestion(*t);
  t->press("N");
  expectCleanEnd(*t);
  std::string report;
  EXPECT_EQ(checkNotes("BIG", &report), 0) << report;
  EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
  EXPECT_EQ(notesOf("BIG", 1), kLetterNotes);
  EXPECT_EQ(notesOf("BIG", 7), std::string("Existing note of 7.\n") + kLetterNotes);
  // RIN 299 divides by neither 7 nor 50, so its pad held nothing before the run.
  EXPECT_EQ(notesOf("BIG", kPeople - 1), kLetterNotes);
  for (int rin : {150, kPeople}) {
    std::string pad = notesOf("BIG", rin);
    std::string existing;
    for (int line = 0; line < 20; ++line) existing += "A longer note pad that runs over several blocks.\n";
    EXPECT_EQ(pad, existing + kLetterNotes) << rin;
  }
}

}  // namespace
}  // namespace e2e
