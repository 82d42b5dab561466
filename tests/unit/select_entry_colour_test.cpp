// The colour of the form's title on every way into the selection form, through
// the program loop: bright when a field was the last thing typed, normal after
// a prompt or screen that set normal white again.
#include "database_builder.h"
#include "screen_test.h"

using console::Colour;
using console::keys::Enter;
using session::Step;

namespace {

class SelectionEntry : public ScreenTest {
 protected:
  void SetUp() override {
    paftools::DatabaseBuilder db;
    db.add({.surname = "Smith", .givenName = "John"});
    db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F'});
    files.addDirectory("PAF");
    db.write(files, "PAF\\");
    files.setFile("NOTES.TXT", std::string_view("From the family bible.\r\n"));
  }

  // A new run: empty session, the console in its start state.
  void fresh() {
    session::FullReset(s);
    s.settings.quitRequested = false;
    screen.setColour(Colour::Normal);
    screen.clear();
  }

  // The setup answered up to the specific-or-all question.
  void setUpTo(const char* modeKey) {
    screen.press("c");
    screen.typeLine("PAF");
    screen.typeLine("");
    screen.typeLine("NOTES.TXT");
    screen.press({Enter, modeKey});
  }

  // The session after a finished import, at the add-another question.
  void afterAnImport() {
    s.settings.indivFile = "PAF\\indiv2.dat";
    s.settings.nameFile = "PAF\\name2.dat";
    s.settings.marrFile = "PAF\\marr2.dat";
    s.settings.dataDir = "PAF\\";
    s.settings.textFile = "NOTES.TXT";
  }

  // Runs until the form waits for its RIN field and returns the title's colour.
  Colour titleColour(Step from) {
    EXPECT_EQ(runFrom(from), Step::SelectIndividual) << screen.dump();
    EXPECT_EQ(screen.text(1, 20, 25), "NOTES TO PRINT or TRANFER") << screen.dump();
    EXPECT_TRUE(screen.allColour(3, 10, 33, Colour::Normal));
    EXPECT_EQ(screen.cursor(), (console::FieldSpot{3, 43}));
    Colour title = screen.cell(1, 20).colour;
    EXPECT_TRUE(screen.allColour(1, 20, 25, title));
    return title;
  }
};

TEST_F(SelectionEntry, AfterTheSpecificOrAllQuestionTheTitleIsNormal) {
  for (const char* key : {"s", "x"}) {
    fresh();
    setUpTo(key);
    EXPECT_EQ(titleColour(Step::Opening), Colour::Normal) << key;
  }
}

TEST_F(SelectionEntry, AfterReentryAtTheEmptyFormTheTitleIsBright) {
  setUpTo("s");
  screen.press({Enter, Enter, "r"});
  EXPECT_EQ(titleColour(Step::Opening), Colour::Bright);
}

TEST_F(SelectionEntry, AfterTheOutOfRangeScreenTheTitleIsNormal) {
  setUpTo("s");
  screen.typeLine("7");
  screen.press("x");
  EXPECT_EQ(titleColour(Step::Opening), Colour::Normal);
}

TEST_F(SelectionEntry, AfterSearchAgainTheTitleFollowsHowTheSearchEnded) {
  struct Case {
    const char* last;
    const char* first;
    const char* answers;  // at each candidate: N then C
    Colour title;
  } cases[] = {
      {"Nobody", "", "", Colour::Bright},        // the surname walk fails
      {"Smith", "Nobody", "", Colour::Bright},   // the given-name walk fails
      {"Smith", "", "nc", Colour::Normal},       // a scan that offered a candidate
      {"Jones", "John", "", Colour::Normal},     // a scan that found nobody
  };
  for (const Case& c : cases) {
    fresh();
    setUpTo("s");
    screen.press(Enter);
    screen.typeLine(c.last);
    screen.typeLine(c.first);
    screen.type(c.answers);
    screen.press("s");
    EXPECT_EQ(titleColour(Step::Opening), c.title) << c.last << ", " << c.first;
  }
}

TEST_F(SelectionEntry, AfterARejectedTypedRinAndSearchAgainTheTitleIsNormal) {
  setUpTo("s");
  screen.typeLine("1");
  screen.press({"n", "s"});
  EXPECT_EQ(titleColour(Step::Opening), Colour::Normal);
}

TEST_F(SelectionEntry, AfterTheCarryOverTheTitleIsBrightOnlyWhenADataDirectoryWasJustRead) {
  afterAnImport();
  screen.press({"y", "1"});  // same database, same text: straight to the form
  EXPECT_EQ(titleColour(Step::FinishUntitled), Colour::Normal);

  fresh();
  afterAnImport();
  screen.press({"y", "3"});  // new database, same text
  screen.typeLine("PAF");
  EXPECT_EQ(titleColour(Step::FinishUntitled), Colour::Bright);

  fresh();
  afterAnImport();
  screen.press({"y", "3"});
  screen.typeLine("");  // the current directory: "default" in the field
  files.setFile("indiv2.dat", files.bytes("PAF\\indiv2.dat"));
  EXPECT_EQ(titleColour(Step::FinishUntitled), Colour::Bright);

  fresh();
  afterAnImport();
  screen.press({"y", "3"});
  screen.typeLine("NOWHERE");  // no such directory: the error route's message, then the prompt
  screen.press("r");
  screen.typeLine("PAF");
  EXPECT_EQ(titleColour(Step::FinishUntitled), Colour::Bright);

  fresh();
  afterAnImport();
  files.addDirectory("EMPTY");
  screen.press({"y", "3"});
  screen.typeLine("EMPTY");  // a directory without a database: "PAF DATA not found at "
  screen.press("R");
  screen.typeLine("PAF");
  EXPECT_EQ(titleColour(Step::FinishUntitled), Colour::Bright);
}

}  // namespace
