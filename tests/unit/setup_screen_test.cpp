// The setup screen: the three fields, the existence tests, the re-entry
// prompts, the data check and the specific-or-all question.
#include "console/screen.h"
#include "screen_test.h"

using console::Colour;
using console::keys::Enter;
using console::keys::Escape;
using session::Step;

namespace {

class SetupTest : public ScreenTest {
 protected:
  void SetUp() override {
    files.setFile("PAF\\INDIV2.DAT", dos::Bytes(92 * 4, 0));
    files.setFile("TEXT\\NOTES.TXT", std::string_view("one line\r\n"));
  }
  // Runs the setup from a cleared screen with what is kept in the settings,
  // on through the survey and the specific-or-all question.
  Step setup() {
    screen.clear();
    return setupFrom(Step::Setup);
  }
  Step setupFrom(Step entry) {
    Step next = session::SetupScreen(s, entry);
    while (next == Step::Survey || next == Step::SpecificOrAll) next = program::runStep(s, importRun, next);
    return next;
  }
  void typeDatabaseAndText() {
    screen.typeLine("PAF");
    screen.typeLine("TEXT");
    screen.typeLine("NOTES.TXT");
  }
};

TEST_F(SetupTest, FieldsBeginRightAfterTheirLabels) {
  typeDatabaseAndText();
  try {
    setup();
  } catch (const console::ScriptExhausted&) {
    // the screen waits for a key the script does not hold
  }
  EXPECT_EQ(screen.text(3, 14, 33), "Drive:\\path\\ of PAF Data Files : ");
  EXPECT_EQ(screen.text(5, 14, 33), "Drive\\Path\\ of input Text File : ");
  EXPECT_EQ(screen.text(7, 14, 33), "Name.ext of input Text File    : ");
  EXPECT_TRUE(screen.allColour(3, 14, 33, Colour::Normal));
  EXPECT_EQ(s.spots.dataDir, (console::FieldSpot{3, 47}));
  EXPECT_EQ(s.spots.textDir, (console::FieldSpot{5, 47}));
  EXPECT_EQ(s.spots.textName, (console::FieldSpot{7, 47}));
  EXPECT_EQ(screen.text(3, 47, 5), "PAF\\ ");
  EXPECT_EQ(screen.text(5, 47, 6), "TEXT\\ ");
  EXPECT_EQ(screen.text(7, 47, 10), "NOTES.TXT ");
  EXPECT_TRUE(screen.allColour(7, 47, 9, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(10), "                Is the above data correct ? [Y/N]");
  EXPECT_TRUE(screen.bright(10, 46));
  EXPECT_FALSE(screen.bright(10, 45));
  EXPECT_EQ(s.settings.indivFile, "PAF\\indiv2.dat");
  EXPECT_EQ(s.settings.nameFile, "PAF\\name2.dat");
  EXPECT_EQ(s.settings.marrFile, "PAF\\marr2.dat");
  EXPECT_EQ(s.settings.textFile, "TEXT\\NOTES.TXT");
  EXPECT_EQ(s.settings.textName, "NOTES.TXT");
}

// The backslash rule and what the data directory field shows afterwards.
TEST_F(SetupTest, DataDirectoryAsTypedAndAsShown) {
  struct Case {
    const char* typed;
    const char* dataDir;
    const char* shown;
  };
  const Case cases[] = {
      {"C:", "C:", "C:"},
      {"C:\\PAF", "C:\\PAF\\", "C:\\PAF\\"},
      {"C:\\PAF\\", "C:\\PAF\\", "C:\\PAF\\"},
      {"DB", "DB", "DB"},
      {"", "", "default"},
  };
  files.setFile("INDIV2.DAT", dos::Bytes(92 * 2, 0));
  files.setFile("DBINDIV2.DAT", dos::Bytes(92 * 2, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    s.settings = {};
    s.settings.textFile = "TEXT\\NOTES.TXT";  // kept: only the database is asked
    screen.typeLine(c.typed);
    EXPECT_EQ(setup(), Step::SelectIndividual);
    EXPECT_EQ(s.settings.dataDir, c.dataDir);
    EXPECT_EQ(s.settings.indivFile, std::string(c.dataDir) + "indiv2.dat");
    std::string shown = c.shown;
    EXPECT_EQ(screen.text(3, 47, static_cast<int>(shown.size()) + 1), shown + " ");
    EXPECT_TRUE(screen.allColour(3, 47, static_cast<int>(shown.size()), Colour::Bright));
  }
}

// Which labels appear follows only from the file names kept at entry.
TEST_F(SetupTest, FourEntryStates) {
  struct Case {
    bool indivKept, textKept;
    bool dataLabel, textLabels;
  };
  const Case cases[] = {
      {false, false, true, true}, {true, false, false, true}, {false, true, true, false}, {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.indivKept << c.textKept);
    s.settings = {};
    if (c.indivKept) s.settings.indivFile = "PAF\\indiv2.dat";
    if (c.textKept) s.settings.textFile = "TEXT\\NOTES.TXT";
    if (!c.indivKept) screen.typeLine("PAF");
    if (!c.textKept) {
      screen.typeLine("TEXT");
      screen.typeLine("NOTES.TXT");
      screen.press({Enter, "s"});
    }
    int clears = screen.clears();
    screen.clear();
    Step next = setupFrom(Step::Setup);
    EXPECT_EQ(next, Step::SelectIndividual);
    EXPECT_EQ(screen.keysLeft(), 0u);
    if (c.textKept) {  // no standby and no clearing: the fields are still there
      EXPECT_EQ(screen.text(3, 14, 5) == "Drive", c.dataLabel);
      EXPECT_EQ(screen.rowTrimmed(5), "");
      EXPECT_EQ(screen.rowTrimmed(10), "");
    }
    EXPECT_EQ(screen.clears() - clears, c.textKept ? 1 : 2);
  }
}

TEST_F(SetupTest, KeptTextWithNewDatabaseShowsOnlyTheDataField) {
  s.settings.textFile = "TEXT\\NOTES.TXT";
  screen.typeLine("PAF");
  EXPECT_EQ(setup(), Step::SelectIndividual);
  EXPECT_EQ(screen.text(3, 14, 33), "Drive:\\path\\ of PAF Data Files : ");
  EXPECT_EQ(screen.rowTrimmed(7), "");
}

TEST_F(SetupTest, KeptDatabaseAsksOnlyTheText) {
  s.settings.indivFile = "PAF\\indiv2.dat";
  s.settings.dataDir = "PAF\\";
  screen.typeLine("PAF");  // lands in the text directory
  screen.typeLine("TEXT");
  screen.press("q");
  EXPECT_EQ(setup(), Step::FinishTitled);
  EXPECT_EQ(screen.rowTrimmed(3), "");
  EXPECT_EQ(s.settings.textDir, "PAF\\");
  EXPECT_EQ(s.settings.textName, "TEXT");
}

TEST_F(SetupTest, MissingOrEmptyDatabaseIsNotFoundAndLeavesNothing) {
  files.addDirectory("NONE");
  files.setFile("EMPTY\\INDIV2.DAT", dos::Bytes{});
  for (const char* dir : {"NONE", "EMPTY"}) {
    SCOPED_TRACE(dir);
    s.settings = {};
    s.settings.textFile = "TEXT\\NOTES.TXT";
    screen.typeLine(dir);
    screen.press({"x", Enter, "r"});  // only R and Q act at the prompt
    screen.typeLine("PAF");
    int tonesBefore = screen.tones();
    try {
      setup();
    } catch (const console::ScriptExhausted&) {
      // the screen waits for a key the script does not hold
    }
    EXPECT_EQ(screen.tones(), tonesBefore + 1);
    EXPECT_EQ(s.settings.indivFile, "PAF\\indiv2.dat");
  }
  EXPECT_FALSE(files.exists("NONE\\INDIV2.DAT"));
  EXPECT_EQ(files.bytes("EMPTY\\INDIV2.DAT").size(), 0u);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(SetupTest, DatabaseNotFoundMessageAndPrompt) {
  files.addDirectory("NONE");
  s.settings.textFile = "TEXT\\NOTES.TXT";
  screen.typeLine("NONE");
  EXPECT_THROW(setup(), console::ScriptExhausted);
  EXPECT_EQ(screen.text(10, 22, 28), "PAF DATA not found at NONE\\ ");
  EXPECT_TRUE(screen.allColour(10, 22, 27, Colour::Bright));
  EXPECT_EQ(screen.text(12, 26, 23), "<R>e-enter or <Q>uit ? ");
  EXPECT_TRUE(screen.bright(12, 27));
  EXPECT_TRUE(screen.bright(12, 41));
  EXPECT_FALSE(screen.bright(12, 28));

  // R: the message, the prompt and the field are blanked and the field asked again.
  screen.press("R");
  screen.type("P");
  EXPECT_THROW(setupFrom(Step::SetupDataReentry), console::ScriptExhausted);
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.rowTrimmed(12), "");
  EXPECT_EQ(screen.text(3, 47, 6), "P     ");
  EXPECT_EQ(s.settings.dataDir, "");

  screen.press("Q");
  s.settings.quitRequested = false;
  EXPECT_EQ(setupFrom(Step::SetupDataReentry), Step::FinishTitled);
  EXPECT_TRUE(s.settings.quitRequested);
}

TEST_F(SetupTest, EmptyTextNameAsksTheDirectoryAgainFirst) {
  screen.typeLine("PAF");
  screen.typeLine("TEXT");
  screen.typeLine("");
  EXPECT_THROW(setup(), console::ScriptExhausted);
  EXPECT_EQ(screen.text(10, 22, 27), "You MUST enter a filename !");
  EXPECT_TRUE(screen.allColour(10, 22, 27, Colour::Bright));
  EXPECT_EQ(screen.text(12, 24, 21), "<R>e-enter or <Q>uit ");
  EXPECT_TRUE(screen.bright(12, 25));
  EXPECT_FALSE(screen.bright(12, 26));
  EXPECT_EQ(screen.tones(), 0);

  files.addDirectory("OTHER");
  s.settings = {};
  screen.typeLine("PAF");
  screen.typeLine("TEXT");
  screen.typeLine("");
  screen.press({"x", Escape, "r"});
  screen.typeLine("OTHER");  // the directory comes first
  screen.typeLine("NOTES.TXT");
  screen.press("q");  // OTHER\NOTES.TXT is not there
  EXPECT_EQ(setup(), Step::FinishTitled);
  EXPECT_EQ(s.settings.textDir, "OTHER\\");
  EXPECT_EQ(s.settings.textFile, "OTHER\\NOTES.TXT");
}

TEST_F(SetupTest, EmptyTextNameBlanksAndQuitsUntitled) {
  screen.typeLine("PAF");
  screen.typeLine("TEXT");
  screen.typeLine("");
  screen.press("r");
  EXPECT_THROW(setup(), console::ScriptExhausted);
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.rowTrimmed(12), "");
  EXPECT_EQ(screen.text(5, 47, 20), std::string(20, ' '));
  screen.typeLine("TEXT");
  screen.typeLine("");
  screen.press("Q");
  EXPECT_EQ(setupFrom(Step::SetupTextEntry), Step::FinishUntitled);
  EXPECT_TRUE(s.settings.quitRequested);
}

TEST_F(SetupTest, TextFileNotFound) {
  files.setFile("TEXT\\EMPTY.TXT", std::string_view(""));
  for (const char* name : {"MISSING.TXT", "EMPTY.TXT"}) {
    SCOPED_TRACE(name);
    s.settings = {};
    s.settings.indivFile = "PAF\\indiv2.dat";
    screen.typeLine("TEXT");
    screen.typeLine(name);
    EXPECT_THROW(setup(), console::ScriptExhausted);
    std::string message = std::string("TEXT\\") + name + " not found.";
    EXPECT_EQ(screen.text(10, 22, static_cast<int>(message.size()) + 1), message + " ");
    EXPECT_TRUE(screen.allColour(10, 22, static_cast<int>(message.size()), Colour::Bright));
    EXPECT_EQ(screen.text(12, 26, 22), "<R>e-enter or <Q>uit ?");
  }
  EXPECT_FALSE(files.exists("TEXT\\MISSING.TXT"));
}

TEST_F(SetupTest, TextFileNotFoundReentryAndQuit) {
  s.settings.indivFile = "PAF\\indiv2.dat";
  screen.typeLine("TEXT");
  screen.typeLine("MISSING.TXT");
  screen.press({"x", "r"});
  screen.typeLine("");  // the current directory this time
  screen.typeLine("TEXT\\NOTES.TXT");
  EXPECT_THROW(setup(), console::ScriptExhausted);  // at the data check
  EXPECT_EQ(screen.text(5, 47, 8), "default ");
  EXPECT_EQ(screen.text(7, 47, 15), "TEXT\\NOTES.TXT ");
  EXPECT_EQ(screen.text(10, 17, 34), "Is the above data correct ? [Y/N] ");
  EXPECT_EQ(screen.rowTrimmed(12), "");
  EXPECT_EQ(s.settings.textFile, "TEXT\\NOTES.TXT");

  s.settings = {};
  s.settings.indivFile = "PAF\\indiv2.dat";
  screen.typeLine("TEXT");
  screen.typeLine("MISSING.TXT");
  screen.press("q");
  EXPECT_EQ(setup(), Step::FinishTitled);
  EXPECT_TRUE(s.settings.quitRequested);
}

// The text file is only read: a read-only one is a good one.
TEST_F(SetupTest, ReadOnlyTextFileIsAccepted) {
  files.setReadOnly("TEXT\\NOTES.TXT");
  s.settings.indivFile = "PAF\\indiv2.dat";
  screen.typeLine("TEXT");
  screen.typeLine("NOTES.TXT");
  screen.press({Enter, "s"});
  EXPECT_EQ(setup(), Step::SelectIndividual);
}

TEST_F(SetupTest, DataCheckTakesEnterAsYesAndIgnoresOtherKeys) {
  s.settings.indivFile = "PAF\\indiv2.dat";
  screen.typeLine("TEXT");
  screen.typeLine("NOTES.TXT");
  screen.press({Escape, console::keys::Up, "x", Enter, "S"});
  EXPECT_EQ(setup(), Step::SelectIndividual);
  EXPECT_EQ(s.settings.importMode, "S");

  for (const char* yes : {"y", "Y"}) {
    s.settings = {};
    s.settings.indivFile = "PAF\\indiv2.dat";
    screen.typeLine("TEXT");
    screen.typeLine("NOTES.TXT");
    screen.press({yes, "a"});
    EXPECT_EQ(setup(), Step::AllConfirm);
    EXPECT_EQ(s.settings.importMode, "A");
  }
  for (const char* no : {"n", "N"}) {
    s.settings = {};
    typeDatabaseAndText();
    screen.press(no);
    EXPECT_EQ(setup(), Step::SetupRestart);
  }
}

TEST_F(SetupTest, SpecificOrAllQuestion) {
  struct Case {
    console::Key key;
    const char* mode;
    Step next;
  };
  const Case cases[] = {{"s", "S", Step::SelectIndividual}, {"x", "X", Step::SelectIndividual},
                        {Enter, "\r", Step::SelectIndividual}, {"a", "A", Step::AllConfirm},
                        {"A", "A", Step::AllConfirm}};
  for (const Case& c : cases) {
    s.settings = {};
    typeDatabaseAndText();
    screen.press({Enter, c.key});
    int clears = screen.clears();
    EXPECT_EQ(setup(), c.next);
    EXPECT_EQ(s.settings.importMode, c.mode);
    if (c.next == Step::AllConfirm) {
      EXPECT_EQ(screen.clears(), clears + 1);  // only the clear of setup()
      EXPECT_EQ(screen.text(10, 14, 51), "Import text to a <S>pecific rin or to <A>ll rins ? ");
      EXPECT_TRUE(screen.bright(10, 32));
      EXPECT_TRUE(screen.bright(10, 53));
      EXPECT_EQ(screen.cursor(), (console::FieldSpot{10, 64}));
    } else {
      EXPECT_EQ(screen.clears(), clears + 2);  // the standby text went with the clear
      EXPECT_EQ(screen.dump(), std::string(25, '\n'));
    }
  }
}

TEST_F(ScreenTest, SetupRestartClearsTheFileNamesAndAsksEverything) {
  s.settings.indivFile = "PAF\\indiv2.dat";
  s.settings.notesFile = "PAF\\notes2.dat";
  s.settings.textFile = "T.TXT";
  s.settings.importMode = "A";
  s.settings.dataDir = "PAF\\";
  console::writeAt(screen, 1, 1, "old", console::LineEnd::Ends);
  EXPECT_EQ(session::setupRestart(s), Step::Setup);
  EXPECT_EQ(screen.rowTrimmed(1), "");
  EXPECT_EQ(s.settings.indivFile, "");
  EXPECT_EQ(s.settings.notesFile, "");
  EXPECT_EQ(s.settings.textFile, "");
  EXPECT_EQ(s.settings.importMode, "");
}

}  // namespace

namespace {

// A long entry that was not found, then a short one: nothing of the long
// entry or of its message is left, however far past the field it ran.
TEST_F(SetupTest, AShorterEntryLeavesNothingOfALongerOne) {
  const std::string longDirectory = "NO\\SUCH\\DIRECTORY\\AT\\ALL\\ANYWHERE";  // 35 characters, past the row's end
  screen.typeLine(longDirectory);
  screen.press("r");
  screen.typeLine("PAF");
  screen.typeLine("TEXT");
  screen.typeLine("A-VERY-LONG-NAME-THAT-IS-NOT-THERE-AT-ALL.TXT");  // past the row, and so is its message
  screen.press("r");
  screen.typeLine("TEXT");
  screen.typeLine("NOTES.TXT");
  screen.clear();
  runUntilWaiting(s, importRun, Step::Setup);  // waits at the data check
  EXPECT_EQ(screen.rowTrimmed(3), "             Drive:\\path\\ of PAF Data Files : PAF\\");
  EXPECT_EQ(screen.rowTrimmed(4), "");
  EXPECT_EQ(screen.rowTrimmed(5), "             Drive\\Path\\ of input Text File : TEXT\\");
  EXPECT_EQ(screen.rowTrimmed(6), "");
  EXPECT_EQ(screen.rowTrimmed(7), "             Name.ext of input Text File    : NOTES.TXT");
  EXPECT_EQ(screen.rowTrimmed(8), "");
  EXPECT_EQ(screen.rowTrimmed(10), "                Is the above data correct ? [Y/N]");
  EXPECT_EQ(screen.rowTrimmed(11), "");
  EXPECT_EQ(screen.rowTrimmed(12), "");
}

// An entry too long for its row and the next runs on over the label below it,
// and its message over more rows than the prompt's: asked again, the screen
// holds the labels and the new entries alone.
TEST_F(SetupTest, AnEntryOverSeveralRowsLeavesNothingOfItselfOrItsMessage) {
  // From column 47 to two rows below.
  const std::string longPath = "NO\\" + std::string(127, 'D'), longName(130, 'N');
  struct Case {
    const char* what;
    std::vector<std::string> failing;  // the lines typed up to the failure
    const char* key;                   // the answer to its prompt, if it has one
    std::vector<std::string> again;    // the lines typed then
  };
  const Case cases[] = {
      {"a database directory that is not there", {longPath}, "r", {"PAF", "TEXT", "NOTES.TXT"}},
      {"a text directory that is not there", {"PAF", longPath, "NOTES.TXT"}, "", {"TEXT", "NOTES.TXT"}},
      {"a text name that is not there", {"PAF", "TEXT", longName}, "r", {"TEXT", "NOTES.TXT"}},
  };
  const std::string indent(13, ' ');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.settings = {};
    for (const std::string& line : c.failing) screen.typeLine(line);
    if (*c.key) screen.press(c.key);
    for (const std::string& line : c.again) screen.typeLine(line);
    screen.clear();
    runUntilWaiting(s, importRun, Step::SetupRestart);  // waits at the data check
    for (int row = 1; row < console::kRows; ++row) {
      std::string expected;
      if (row == 3) expected = indent + "Drive:\\path\\ of PAF Data Files : PAF\\";
      if (row == 5) expected = indent + "Drive\\Path\\ of input Text File : TEXT\\";
      if (row == 7) expected = indent + "Name.ext of input Text File    : NOTES.TXT";
      if (row == 10) expected = std::string(16, ' ') + "Is the above data correct ? [Y/N]";
      EXPECT_EQ(screen.rowTrimmed(row), expected) << "row " << row;
    }
    EXPECT_TRUE(screen.allColour(5, 14, 33, Colour::Normal));
    EXPECT_TRUE(screen.allColour(7, 14, 33, Colour::Normal));
  }
}

}  // namespace

// The setup ends at the data check: the survey of the text file and the
// specific-or-all question are steps of their own, which the loop runs.
TEST_F(SetupTest, TheConfirmedSetupHandsOnToTheSurveyThenTheQuestion) {
  typeDatabaseAndText();
  screen.press({Enter, "s"});
  screen.clear();
  EXPECT_EQ(session::SetupScreen(s, Step::Setup), Step::Survey);
  EXPECT_EQ(screen.keysLeft(), 1u);  // the question has not been asked yet
  EXPECT_EQ(program::runStep(s, importRun, Step::Survey), Step::SpecificOrAll);
  EXPECT_EQ(screen.keysLeft(), 1u);  // a small text with short lines: the survey shows nothing
  EXPECT_EQ(program::runStep(s, importRun, Step::SpecificOrAll), Step::SelectIndividual);
  EXPECT_EQ(s.settings.importMode, "S");
}
