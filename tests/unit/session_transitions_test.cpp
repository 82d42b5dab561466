// Whole sessions through the program loop across the transitions between the
// setup, the all-individuals confirmation, the finish and the carry-over.
#include "console/screen.h"
#include "database_builder.h"
#include "note_chains.h"
#include "screen_test.h"

using console::Colour;
using console::keys::Enter;
using session::Step;

namespace {

const std::string kTitle = std::string(19, ' ') + "NOTES TO PRINT or TRANFER";
const std::string kText = "From the family bible.";

class SessionTransitionsTest : public ScreenTest {
 protected:
  void SetUp() override {
    paftools::DatabaseBuilder db;
    int john = db.add({.surname = "Smith", .givenName = "John", .sex = 'M', .birth = paftools::packDate(1850, 3, 12)});
    int mary = db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F'});
    db.marry(john, mary);
    files.addDirectory("PAF");
    db.write(files, "PAF\\");
    files.setFile("NOTES.TXT", std::string_view("From the family bible.\r\n"));
  }
  // The three fields as the first pass asks them.
  void typeSetup() {
    screen.typeLine("PAF");
    screen.typeLine("");
    screen.typeLine("NOTES.TXT");
  }
  // All three labels on an otherwise empty screen, waiting in the data field.
  void expectFreshSetup() {
    EXPECT_EQ(screen.rowTrimmed(3), "             Drive:\\path\\ of PAF Data Files :");
    EXPECT_EQ(screen.rowTrimmed(5), "             Drive\\Path\\ of input Text File :");
    EXPECT_EQ(screen.rowTrimmed(7), "             Name.ext of input Text File    :");
    EXPECT_TRUE(screen.allColour(3, 14, 33, Colour::Normal));
    for (int row : {1, 2, 4, 6, 8, 9, 10, 11, 12}) EXPECT_EQ(screen.rowTrimmed(row), "") << row;
    EXPECT_EQ(screen.cursor(), (console::FieldSpot{3, 47}));
  }
  std::vector<std::string> notePad(int rin) { return paftools::readNotePad(files, "PAF\\", rin).lines; }
};

TEST_F(SessionTransitionsTest, NoAtTheDataCheckAsksEveryFieldAgain) {
  screen.press("c");
  typeSetup();
  screen.press("N");
  EXPECT_EQ(runFrom(Step::Opening), Step::Setup);
  expectFreshSetup();
  EXPECT_EQ(s.settings.indivFile, "");
  EXPECT_EQ(s.settings.textFile, "");

  typeSetup();
  screen.press({Enter, "s"});
  screen.typeLine("1");
  screen.press({"y", "n"});
  EXPECT_EQ(runFrom(Step::Setup), Step::End);
  EXPECT_EQ(notePad(1), (std::vector<std::string>{"", kText}));
}

// R at the confirmation starts from an empty session; any key but Y, R and Q
// finishes without a quit, and the menu that follows no longer runs all.
TEST_F(SessionTransitionsTest, TheConfirmationRestartsOrFinishes) {
  screen.press("c");
  typeSetup();
  screen.press({Enter, "a", "r"});
  EXPECT_EQ(runFrom(Step::Opening), Step::Setup);
  expectFreshSetup();
  EXPECT_EQ(s.settings, session::SessionSettings{});

  typeSetup();
  screen.press({Enter, "A", Enter});
  EXPECT_EQ(runFrom(Step::Setup), Step::FinishTitled);  // at the add-another question
  EXPECT_EQ(screen.text(2, 32, 14), "** FINISHED **");
  EXPECT_EQ(screen.text(8, 20, 43), "Would you like to add another file [Y/N] ? ");
  EXPECT_FALSE(s.settings.quitRequested);
  EXPECT_EQ(s.settings.importMode, "");

  screen.press({"y", "1"});
  EXPECT_EQ(runFrom(Step::FinishTitled), Step::SelectIndividual);  // at the form
  EXPECT_EQ(screen.rowTrimmed(1), kTitle);
  EXPECT_EQ(notePad(1), std::vector<std::string>{});
  EXPECT_EQ(notePad(2), std::vector<std::string>{});
  EXPECT_FALSE(files.exists(session::kRepeatFile));
}

TEST_F(SessionTransitionsTest, QuitAtTheConfirmationEndsTerminated) {
  screen.press("c");
  typeSetup();
  screen.press({Enter, "a", "q"});
  EXPECT_EQ(runFrom(Step::Opening), Step::End);
  EXPECT_EQ(screen.text(2, 34, 14), "* TERMINATED *");
  EXPECT_EQ(notePad(1), std::vector<std::string>{});
}

// After the run over every individual, "add another file" with the same
// database and text is a pass for one individual.
TEST_F(SessionTransitionsTest, AfterAnAllIndividualsRunTheMenuLeadsToOneIndividual) {
  screen.press("c");
  typeSetup();
  screen.press({Enter, "a", "y"});
  screen.press({"y", "1"});
  EXPECT_EQ(runFrom(Step::Opening), Step::SelectIndividual);
  EXPECT_EQ(notePad(1), (std::vector<std::string>{"", kText}));
  EXPECT_EQ(notePad(2), (std::vector<std::string>{"", kText}));
  EXPECT_EQ(screen.rowTrimmed(1), kTitle);
  EXPECT_FALSE(screen.bright(1, 20));
  EXPECT_EQ(s.settings.importMode, "");
  EXPECT_EQ(s.settings.currentRin, 0);
  EXPECT_FALSE(files.exists(session::kRepeatFile));

  // RIN 2's pad, made by the run, already ends with the text: Y adds it again.
  screen.typeLine("2");
  screen.press({"y", "y", "n"});
  EXPECT_EQ(runFrom(Step::SelectIndividual), Step::End);
  EXPECT_EQ(notePad(1), (std::vector<std::string>{"", kText}));
  EXPECT_EQ(notePad(2), (std::vector<std::string>{"", kText, "", kText}));
  EXPECT_TRUE(paftools::checkNotes(files, "PAF\\").empty());
}

}  // namespace
