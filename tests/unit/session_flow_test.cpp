// Whole sessions through the program loop, from the opening screen to the end,
// on a database built in memory.
#include "console/screen.h"
#include "database_builder.h"
#include "note_chains.h"
#include "screen_test.h"

using console::keys::Enter;
using session::Step;

namespace {

class SessionFlowTest : public ScreenTest {
 protected:
  void SetUp() override {
    paftools::DatabaseBuilder db;
    int john = db.add({.surname = "Smith", .givenName = "John", .sex = 'M', .birth = paftools::packDate(1850, 3, 12)});
    int mary = db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F', .notes = {"Born in Leeds."}});
    db.marry(john, mary);
    files.addDirectory("PAF");
    db.write(files, "PAF\\");
    files.setFile("NOTES.TXT", std::string_view("From the family bible.\r\n"));
    files.setFile("OTHER.TXT", std::string_view("A second text.\r\n"));
  }
  // The session as an import for one individual starts it.
  void importFor(int rin) {
    s.settings.indivFile = "PAF\\indiv2.dat";
    s.settings.dataDir = "PAF\\";
    s.settings.nameFile = "PAF\\name2.dat";
    s.settings.marrFile = "PAF\\marr2.dat";
    s.settings.textFile = "NOTES.TXT";
    s.settings.textName = "NOTES.TXT";
    s.settings.importMode = "S";
    s.settings.currentRin = rin;
  }
  std::vector<std::string> notePad(int rin) { return paftools::readNotePad(files, "PAF\\", rin).lines; }
};

TEST_F(SessionFlowTest, AnImportThenChoiceOneGoesStraightToTheSelectionForm) {
  screen.press("c");
  screen.typeLine("PAF");
  screen.typeLine("");
  screen.typeLine("NOTES.TXT");
  screen.press({Enter, "s"});
  screen.typeLine("1");
  screen.press("y");              // the candidate
  screen.press({"y", "1"});       // another file, same database and text
  screen.typeLine("2");           // the selection form, at once
  EXPECT_EQ(runFrom(Step::Opening), Step::SelectIndividual);  // waiting at the candidate
  EXPECT_EQ(screen.rowTrimmed(4), "         RIN  2         JONES, Mary");
  EXPECT_EQ(s.settings.textFile, "NOTES.TXT");
  EXPECT_EQ(s.settings.textName, "");  // not carried over from the menu
  EXPECT_FALSE(files.exists(session::kRepeatFile));
  EXPECT_EQ(notePad(1), (std::vector<std::string>{"", "From the family bible."}));

  // Dates still have their month names on the second pass.
  screen.typeLine("1");
  EXPECT_EQ(runFrom(Step::SelectIndividual), Step::SelectIndividual);
  EXPECT_EQ(screen.rowTrimmed(5), std::string(24, ' ') + "Born :   12 Mar  1850");

  screen.typeLine("2");
  screen.press({"y", "n"});
  EXPECT_EQ(runFrom(Step::SelectIndividual), Step::End);
  EXPECT_EQ(notePad(2), (std::vector<std::string>{"Born in Leeds.", "", "From the family bible."}));
  EXPECT_TRUE(paftools::checkNotes(files, "PAF\\").empty());
}

TEST_F(SessionFlowTest, ChoiceTwoAsksForANewTextAndSurveysIt) {
  importFor(0);  // after the finish: the menu takes it from here
  screen.press({"y", "2"});
  screen.typeLine("");
  screen.typeLine("OTHER.TXT");
  screen.press({Enter, "s"});
  screen.typeLine("2");
  screen.press({"y", "n"});
  EXPECT_EQ(runFrom(Step::FinishUntitled), Step::End);
  EXPECT_EQ(notePad(2), (std::vector<std::string>{"Born in Leeds.", "", "A second text."}));
}

TEST_F(SessionFlowTest, ChoiceThreeAsksOnlyTheDataDirectory) {
  s.settings.indivFile = "OLD\\indiv2.dat";
  s.settings.nameFile = "OLD\\name2.dat";
  s.settings.textFile = "OTHER.TXT";
  screen.press({"y", "3"});
  screen.typeLine("PAF");
  EXPECT_EQ(runFrom(Step::FinishUntitled), Step::SelectIndividual);  // at the selection form
  EXPECT_EQ(s.settings.nameFile, "PAF\\name2.dat");
  EXPECT_EQ(s.settings.marrFile, "PAF\\marr2.dat");
  EXPECT_EQ(screen.rowTrimmed(1), std::string(19, ' ') + "NOTES TO PRINT or TRANFER");
}

TEST_F(SessionFlowTest, AWriteFailingDuringAnImportKeepsTheScreenAndSaysWhy) {
  files.setReadOnly("PAF\\NOTES2.DAT");
  importFor(1);
  EXPECT_EQ(runFrom(Step::Append), Step::RestartWait);
  std::string shown = screen.dump();
  EXPECT_NE(shown.find("** STANDBY **"), std::string::npos);
  EXPECT_EQ(screen.rowTrimmed(19), "         notes2.dat could not be opened: it is read-only or access is denied.");
  EXPECT_EQ(screen.rowTrimmed(20), "         The note pads are as they were.");
  EXPECT_EQ(screen.tones(), 1);
  EXPECT_EQ(notePad(1), std::vector<std::string>{});

  screen.press({"y", Enter, "n", "Q"});
  EXPECT_EQ(runFrom(Step::RestartWait), Step::End);
  EXPECT_EQ(screen.text(2, 34, 14), "* TERMINATED *");
}

TEST_F(SessionFlowTest, ANotAsciiTextOffersRestartOrQuit) {
  files.setFile("NOTES.TXT", std::string_view("U\0T\0F\0\r\0\n\0", 10));  // a UTF-16 text
  importFor(1);
  EXPECT_EQ(runFrom(Step::Append), Step::RestartWait);
  EXPECT_EQ(screen.tones(), 1);
  EXPECT_EQ(screen.text(10, 15, 45), "Your file seems to not be an ASCII text file.");
  screen.press("r");
  EXPECT_EQ(runFrom(Step::RestartWait), Step::Setup);
  EXPECT_EQ(s.settings.indivFile, "");
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{3, 47}));
}

// A carry-over that fails after an import has finished tells what the
// database holds: the RINs the import reached, not one RIN alone.
class FailedCarryOverTest : public SessionFlowTest {
 protected:
  // An import through the screens, one individual's ("s") or every
  // individual's ("a"), then Y and 1 at the finish with a directory where
  // REPEAT.$$$ would be written; what the foot of the screen says of the pads.
  std::string padsAfterImportBy(const char* choice) {
    screen.press("c");
    screen.typeLine("PAF");
    screen.typeLine("");
    screen.typeLine("NOTES.TXT");
    screen.press({Enter, choice});
    if (std::string(choice) == "s") screen.typeLine("2");
    screen.press("y");
    EXPECT_EQ(runFrom(Step::Opening), Step::FinishTitled);  // waiting at "add another file"
    files.addDirectory(session::kRepeatFile);
    screen.press({"y", "1"});
    EXPECT_EQ(runFrom(Step::FinishTitled), Step::RestartWait);
    return screen.rowTrimmed(20);
  }
};

TEST_F(FailedCarryOverTest, AfterOneIndividualsImportNamesItsRin) {
  EXPECT_EQ(padsAfterImportBy("s"), "         RIN 2 holds the text; the other note pads are as they were.");
}

TEST_F(FailedCarryOverTest, AfterARunOverAllIndividualsNamesEveryRinItReached) {
  EXPECT_EQ(padsAfterImportBy("a"), "         The last import added the text to RIN 1 to 2.");
  EXPECT_EQ(notePad(1), (std::vector<std::string>{"", "From the family bible."}));
}

}  // namespace
