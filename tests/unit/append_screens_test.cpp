// What the appender shows: the progress lines and the line limit screen.
#include <gtest/gtest.h>

#include "append_fixture.h"

namespace appendtest {
namespace {

using console::Colour;
using session::Step;

// Runs the append step on in-memory files and checks what it leaves on the console, in the session
// settings and on the disk. A test lays down the individuals and notes files, sets the text and
// the import mode, queues the key presses the run will wait for, then calls append() and compares
// rows, colours and the returned step. Keys have to be queued first, because a wait with none left
// throws console::ScriptExhausted. Rows and columns count from 1.
class AppendScreenTest : public AppendTest {
 protected:
  void givenIndividuals(int count) {
    files.setFile(kIndiv, individualsFile(std::vector<std::int16_t>(static_cast<std::size_t>(count), 0)));
    files.setFile(kNotes, notesFile(notesHeader(0), {}));
  }
  static std::vector<std::string> manyLines(int count) {
    std::vector<std::string> text;
    for (int i = 1; i <= count; ++i) text.push_back("Line " + std::to_string(i));
    return text;
  }
};

TEST_F(AppendScreenTest, OneIndividualShowsTheLineCountOverTheScreenBefore) {
  givenIndividuals(1);
  setText(lines({"one", "", "three"}));
  screen.moveTo(10, 1);
  screen.write(std::string(80, '#'));
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_EQ(screen.clears(), 0);
  // The STANDBY text overwrites columns 15 to 78: 15 blanks, 13 characters, 36 blanks. The 14
  // marks before it and the 2 after it survive because the screen was not cleared.
  EXPECT_EQ(screen.row(10), std::string(14, '#') + std::string(15, ' ') + "** STANDBY **" +
                                std::string(36, ' ') + "##");
  EXPECT_EQ(screen.text(12, 26, 21), "Processing line #  3 ");
  EXPECT_EQ(screen.rowTrimmed(13), "");
  EXPECT_TRUE(screen.allColour(10, 1, 80, Colour::Normal));
  EXPECT_TRUE(screen.allColour(12, 1, 80, Colour::Normal));
  // The empty middle line counts as a note line too, which gives 3 rather than 2.
  EXPECT_EQ(s.settings.noteLineCount, 3);
  EXPECT_EQ(s.settings.notesFile, kNotes);
}

TEST_F(AppendScreenTest, AllIndividualsShowsTheFileAndTheRin) {
  givenIndividuals(3);
  setText(lines({"one", "two"}));
  s.settings.importMode = "A";
  s.settings.currentRin = 2;
  EXPECT_EQ(append(), Step::NextIndividual);
  EXPECT_EQ(screen.rowTrimmed(12), std::string(25, ' ') + "Adding file: FAMILY.TXT");
  EXPECT_EQ(screen.rowTrimmed(13), std::string(25, ' ') + "To notes in Rin #  2");
  // lastRin comes from the length of the individuals file: a header record and three individuals
  // make 4 records, and 4 - 1 = 3. RIN 2 is below that, so the step was NextIndividual; RIN 3 is
  // not, so the run finishes.
  EXPECT_EQ(s.settings.lastRin, 3);
  s.settings.currentRin = 3;
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_EQ(screen.text(13, 44, 3), " 3 ");
}

TEST_F(AppendScreenTest, LimitScreenForRin25) {
  givenIndividuals(30);
  s.settings.currentRin = 25;
  setText(lines(manyLines(710)));
  // Taken before the run, since append() is left by an exception at the key wait and the file must
  // still equal this copy.
  dos::Bytes notesBefore = notes();
  // Nothing is written while the limit screen waits.
  EXPECT_THROW(append(), console::ScriptExhausted);
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_EQ(screen.clears(), 1);
  EXPECT_EQ(screen.rowTrimmed(1), "");
  EXPECT_EQ(screen.row(2).substr(0, 58), "You have reached the limit of 704 note lines for RIN # 25 ");
  EXPECT_TRUE(screen.allColour(2, 1, 30, Colour::Normal));
  // "You have reached the limit of " fills columns 1 to 30, so columns 31 to 34 hold the 704 with
  // the blank after it, and columns 55 to 58 hold the RIN with its blanks.
  EXPECT_TRUE(screen.allColour(2, 31, 4, Colour::Bright));
  EXPECT_TRUE(screen.allColour(2, 35, 20, Colour::Normal));
  EXPECT_TRUE(screen.allColour(2, 55, 4, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(3), "");
  EXPECT_EQ(screen.rowTrimmed(4), "Input from FAMILY.TXT terminated.");
  EXPECT_TRUE(screen.allColour(4, 1, 11, Colour::Normal));
  EXPECT_TRUE(screen.allColour(4, 12, 10, Colour::Bright));
  EXPECT_TRUE(screen.allColour(4, 22, 12, Colour::Normal));
  EXPECT_EQ(screen.rowTrimmed(5), "");
  EXPECT_EQ(screen.row(6).substr(0, 26), "Press any key to continue ");
  EXPECT_EQ(screen.colour(), Colour::Normal);
  // Counting stops at the first line past the limit: 705, although the text has 710 lines.
  EXPECT_EQ(s.settings.noteLineCount, 705);

  // Any key goes on, Q included, and the run ends normally.
  screen.press("Q");
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_NE(notes(), notesBefore);
  EXPECT_FALSE(s.settings.quitRequested);
}

TEST_F(AppendScreenTest, AllIndividualsShowsTheRinOnceMoreAfterTheLimit) {
  givenIndividuals(2);
  s.settings.importMode = "A";
  setText(lines(manyLines(705)));
  screen.press(console::keys::Enter);
  EXPECT_EQ(append(), Step::NextIndividual);
  // The limit screen wiped the label "To notes in Rin #", and just the number is written again,
  // with its digit in column 45 as before.
  EXPECT_EQ(screen.rowTrimmed(13), std::string(43, ' ') + " 1");
  EXPECT_EQ(screen.rowTrimmed(4), "Input from FAMILY.TXT terminated.");
}

TEST_F(AppendScreenTest, AllIndividualsWithoutAnyIndividualWritesNothingAndSaysSo) {
  // A header record alone gives a last RIN of 0, and a header with half a record gives 138 / 92 -
  // 1 = 0.5. RIN 1 is above both, so the run has nobody to add to.
  for (std::size_t length : {std::size_t{92}, std::size_t{92 + 46}}) {
    files.setFile(kIndiv, dos::Bytes(length, ' '));
    files.setFile(kNotes, notesFile(notesHeader(0), {}));
    setText(lines({"one"}));
    s.settings.importMode = "A";
    s.settings.currentRin = 1;
    screen.press("x");
    EXPECT_EQ(append(), Step::FinishTitled);
    EXPECT_EQ(screen.rowTrimmed(15), std::string(14, ' ') + "indiv2.dat holds no individual: no notes were added.");
    EXPECT_EQ(screen.rowTrimmed(17), std::string(14, ' ') + "Press any key to continue");
    EXPECT_EQ(screen.keysLeft(), 0u);
    EXPECT_EQ(indiv(), dos::Bytes(length, ' '));
    EXPECT_EQ(notes(), notesFile(notesHeader(0), {}));
    EXPECT_EQ(files.openCount(), 0u);
  }
}

TEST_F(AppendScreenTest, AllIndividualsPassesOverAPartRecordAtTheEnd) {
  // The length is 4 * 92 + 46 = 414 bytes, so the last RIN works out as 414 / 92 - 1 = 3.5. The
  // run therefore goes on to RIN 4, which has just half a record and must be left alone.
  dos::Bytes indivBefore = individualsFile({0, 0, 0}) + dos::Bytes(46, 'z');
  files.setFile(kIndiv, indivBefore);
  files.setFile(kNotes, notesFile(notesHeader(0), {}));
  setText(lines({"one"}));
  s.settings.importMode = "A";
  s.settings.currentRin = 3;
  importRun.batchIndividuals = 1;  // RIN 3 on the disk before RIN 4
  EXPECT_EQ(append(), Step::NextIndividual);  // 3 is below 3.5
  // This copy is a fair reference because the batch of one has already put RIN 3 on the disk. In a
  // larger batch its write could still be pending here and would show up as a change after RIN 4.
  dos::Bytes notesAfterRin3 = notes();
  s.settings.currentRin = 4;
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_EQ(notes(), notesAfterRin3);
  EXPECT_EQ(indiv().size(), indivBefore.size());
  // The notice that there is no individual must stay away, since this run did add to one.
  EXPECT_EQ(screen.rowTrimmed(15), "");
}

}  // namespace
}  // namespace appendtest

namespace appendtest {
namespace {

// Exactly 704 lines, the last one ended by CR LF, are all taken without the
// limit screen: the key stays unread and the screen is never cleared.
TEST_F(AppendScreenTest, Exactly704LinesShowNoLimitScreen) {
  givenIndividuals(1);
  setText(lines(manyLines(704)));
  screen.press("x");
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_EQ(screen.keysLeft(), 1u);
  EXPECT_EQ(screen.clears(), 0);
  EXPECT_EQ(screen.text(12, 26, 22), "Processing line #  704");
  EXPECT_EQ(s.settings.noteLineCount, 704);
}

}  // namespace
}  // namespace appendtest
