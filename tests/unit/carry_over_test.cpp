// The carry-over: the menu, the REPEAT.$$$ record, the reset between writing
// and reading, and where the next pass begins.
#include <cmath>
#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/virtual_console.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "program/program.h"
#include "session/repeat_file.h"
#include "session/steps.h"

using console::Colour;
using session::kRepeatFile;
using session::SessionSettings;
using session::Step;

namespace {

// Checks that the session settings survive being written as one line of text, wiped and read back.
// The first tests convert between settings and strings directly; the later ones go through the
// menu, CarryOver() and the file itself. The menu blanks the file names its choice drops, then
// CarryOver() writes the record, resets the settings, reads the record and picks the next step:
// setup when the import mode is empty, append when it is "A". These starting settings are the
// reference most comparisons are built on. File calls pass through a fault layer, which logs
// replacements and can make chosen calls fail.
SessionSettings afterAnImport() {
  SessionSettings v;
  v.indivFile = "C:\\PAF\\indiv2.dat";
  v.notesFile = "C:\\PAF\\notes2.dat";
  v.textFile = "C:\\TEXT\\FAMILY.TXT";
  v.nameFile = "C:\\PAF\\name2.dat";
  v.marrFile = "C:\\PAF\\marr2.dat";
  v.dataDir = "C:\\PAF\\";
  // The record has no field for textDir. It is filled here so that its loss shows, and tests that
  // read a record into fresh settings clear it in what they expect.
  v.textDir = "C:\\TEXT\\";
  v.textName = "FAMILY.TXT";
  v.currentRin = 25;
  v.lastRin = 40;
  v.noteLineCount = 12;
  return v;
}

TEST(RepeatRecord, ExactBytes) {
  struct Case {
    const char* what;
    SessionSettings settings;
    std::string record;
  };
  SessionSettings fraction = afterAnImport();
  fraction.currentRin = 12.5;
  fraction.lastRin = 288.0 / 92 - 1;  // an indiv2.dat that is not a whole number of records
  SessionSettings all = afterAnImport();
  all.importMode = "A";
  all.currentRin = 2;
  all.lastRin = 3;
  all.noteLineCount = 1;
  // A quote inside a text is doubled in the record, so that the reader can tell it from the
  // closing one.
  SessionSettings quote = afterAnImport();
  quote.textName = "MY\"FILE.TXT";
  quote.textFile = "C:\\TEXT\\MY\"FILE.TXT";
  // The six leading texts of a record. Each case adds the other five values: current RIN, last
  // RIN, import mode, line count and text name. Texts are quoted even when empty and numbers are
  // not. A backslash is an ordinary character, so the one before the closing quote of the
  // directory escapes nothing.
  const std::string files = "\"C:\\PAF\\indiv2.dat\",\"C:\\PAF\\notes2.dat\",\"C:\\TEXT\\FAMILY.TXT\","
                            "\"C:\\PAF\\name2.dat\",\"C:\\PAF\\marr2.dat\",\"C:\\PAF\\\",";
  const Case cases[] = {
      {"from the menu", afterAnImport(), files + "25,40,\"\",12,\"FAMILY.TXT\"\r\n"},
      {"a reset session", SessionSettings{}, "\"\",\"\",\"\",\"\",\"\",\"\",0,0,\"\",0,\"\"\r\n"},
      // As many digits as the number needs to read back the same; 12.5 needs three.
      {"fractions", fraction, files + "12.5,2.130434782608696,\"\",12,\"FAMILY.TXT\"\r\n"},
      {"all individuals", all, files + "2,3,\"A\",1,\"FAMILY.TXT\"\r\n"},
      {"a quote in a name", quote,
       "\"C:\\PAF\\indiv2.dat\",\"C:\\PAF\\notes2.dat\",\"C:\\TEXT\\MY\"\"FILE.TXT\",\"C:\\PAF\\name2.dat\","
       "\"C:\\PAF\\marr2.dat\",\"C:\\PAF\\\",25,40,\"\",12,\"MY\"\"FILE.TXT\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(session::repeatRecord(c.settings), c.record);
  }
}

// Every carried value comes back as it was; what is not carried is reset.
TEST(RepeatRecord, RoundTrip) {
  SessionSettings v = afterAnImport();
  // Holds what could upset the reader: a comma and quotes inside the text, bytes above 127, and a
  // backslash right before the closing quote.
  v.dataDir = "D:\\A,B \"Q\" \x81\xfe\\";
  // Two quotes become six in the record: each is doubled, and one pair encloses the field. A
  // reader that undoubles wrongly would take this for an empty text.
  v.textName = "\"\"";
  v.notesFile = ",";
  v.lastRin = 10.5;
  v.currentRin = 1234.567;
  v.importMode = "A";
  v.quitRequested = true;
  std::string record = session::repeatRecord(v);
  // The reader takes the line without its CR LF, so the ending is confirmed before the last two
  // characters are cut off.
  ASSERT_EQ(record.substr(record.size() - 2), "\r\n");
  SessionSettings read;
  session::readRepeatRecord(std::string_view(record).substr(0, record.size() - 2), read);
  SessionSettings expected = v;
  // Neither textDir nor quitRequested is in the record, so the fresh settings keep their defaults
  // for both.
  expected.textDir.clear();
  expected.quitRequested = false;
  EXPECT_EQ(read, expected);
}

// Values of any size: numbers past what seven digits or a 64-character buffer
// hold, and texts longer than any typed field, quotes doubled.
TEST(RepeatRecord, ValuesOfAnySizeRoundTrip) {
  // Written without an exponent, 1e300 needs 301 digits and 4.9e-324 more than 300 decimals. The
  // literal 9007199254740993.0 lies between two doubles and is already rounded to an even
  // neighbour before the record is made.
  const double numbers[] = {1e300, -1.7976931348623157e308, 123456789.123, 4.9e-324, 1e15 + 0.5, 9007199254740993.0,
                            0.1 + 0.2, -0.0, 1.0 / 3};
  for (double number : numbers) {
    SCOPED_TRACE(number);
    SessionSettings v = afterAnImport();
    v.currentRin = number;
    v.lastRin = -number;
    v.noteLineCount = number * 3;
    // The 300 quotes take 600 characters in the record, which makes this field 5602 long with its
    // enclosing pair.
    v.textName = std::string(300, '"') + std::string(5000, 'x');
    v.dataDir = std::string(1000, ',');
    std::string record = session::repeatRecord(v);
    // Searching the whole record works because none of the texts in it contains "e+" or "e-".
    EXPECT_EQ(record.find("e+"), std::string::npos);  // never an exponent
    EXPECT_EQ(record.find("e-"), std::string::npos);
    SessionSettings read;
    session::readRepeatRecord(std::string_view(record).substr(0, record.size() - 2), read);
    v.textDir.clear();
    EXPECT_EQ(read, v);
  }
}

// A run takes its record's values back as written once the line read back is
// the record: each must be what reading the record gives, sign of a zero too.
TEST(RepeatRecord, ValuesTakenAsWrittenAreTheValuesReadBack) {
  const double numbers[] = {0.0, -0.0, 1234.567, 1e300, -4.9e-324, 32767};
  const std::string texts[] = {"", "\"\"", "D:\\A,B \"Q\" \x81\xfe\\", std::string(40, 'x')};
  for (double number : numbers) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(number);
      SCOPED_TRACE(text);
      SessionSettings v = afterAnImport();
      v.currentRin = number;
      v.noteLineCount = -number;
      v.textName = text;
      v.dataDir = text + "\\";
      std::string record = session::repeatRecord(v);
      SessionSettings read = afterAnImport(), taken = afterAnImport();
      // Both start from the same filled settings, so a value that one function touches and the
      // other leaves alone makes them differ. The mark in textDir must survive in both, as that
      // value is not carried.
      read.textDir = taken.textDir = "kept";
      session::readRepeatRecord(std::string_view(record).substr(0, record.size() - 2), read);
      session::takeCarriedValues(v, taken);
      EXPECT_EQ(taken, read);
      // Comparing with == treats 0.0 and -0.0 as equal, so the sign has to be checked separately.
      EXPECT_EQ(std::signbit(taken.currentRin), std::signbit(read.currentRin));
      EXPECT_EQ(std::signbit(taken.noteLineCount), std::signbit(read.noteLineCount));
    }
  }
}

// A number in the file too large for a double is a malformed record, no other kind of failure.
TEST(RepeatRecord, ANumberTooLargeForADoubleFailsAsARead) {
  // 400 nines are far above the largest double, which has 309 digits before the point. They stand
  // in the seventh field, the current RIN.
  std::string line = "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"," + std::string(400, '9') + ",2,\"\",0,\"g\"";
  SessionSettings read;
  EXPECT_THROW(session::readRepeatRecord(line, read), dos::Failure);
  // The six good texts before the number must not have been stored either: a record is taken whole
  // or not at all.
  EXPECT_EQ(read, SessionSettings{});
}

TEST(RepeatRecord, ALineThatIsNoRecordFailsAsARead) {
  const std::string good = "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",1,2,\"\",0,\"g\"";
  const char* bad[] = {
      "",
      "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",1,2,\"\",0",            // ten values
      "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",1,2,\"\",0,\"g\",3",    // twelve
      "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",1,2,\"\",0,\"g",        // an open quote
      "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",1 ,2,\"\",0,\"g\"",     // a blank in a number
      "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",x,2,\"\",0,\"g\"",      // not a number
      "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",,2,\"\",0,\"g\"",       // no number
      "a,\"b\",\"c\",\"d\",\"e\",\"f\",1,2,\"\",0,\"g\"",          // a text without quotes
  };
  SessionSettings read;
  // The well-formed line is read first, which shows that the bad lines below fail for the one
  // thing changed in them.
  session::readRepeatRecord(good, read);
  EXPECT_EQ(read.textName, "g");
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // Filled settings rather than empty ones, so that a reader which stores or clears some fields
    // before failing is caught.
    SessionSettings untouched = afterAnImport();
    try {
      session::readRepeatRecord(line, untouched);
      ADD_FAILURE() << "read as a record";
    } catch (const dos::Failure& failure) {
      // The failure names the record file and a read, as a failing disk read would, and its
      // operation is Other, so it takes the default error route.
      EXPECT_EQ(failure.fileOp, dos::FileOp::Read);
      EXPECT_EQ(failure.name, kRepeatFile);
      EXPECT_EQ(session::operationOf(failure), session::Operation::Other);
    }
    EXPECT_EQ(untouched, afterAnImport());
  }
}

class CarryOverTest : public ::testing::Test {
 protected:
  // The order of the members matters: the fault layer is built from the memory file system, and
  // the session from the screen and the fault layer. Each must exist before the one that uses it
  // and outlive it.
  console::VirtualConsole screen;
  dos::MemoryFileSystem memory;
  dos::FaultFileSystem files{memory};
  session::Session s{screen, files};
  append::ImportRun importRun;  // as the program loop owns it

  void SetUp() override {
    memory.setFile("C:\\PAF\\INDIV2.DAT", dos::Bytes(92 * 4, 0));
    memory.setFile("C:\\TEXT\\FAMILY.TXT", std::string_view("a line\r\n"));
    s.settings = afterAnImport();
    // Values other than the default, so that a test can see the carry-over reset the spots.
    s.spots = {{3, 47}, {5, 47}, {7, 47}};
  }
  bool repeatFileLeft() const { return memory.exists(kRepeatFile); }
};

TEST_F(CarryOverTest, MenuShowsItsFourChoicesAndIgnoresOtherKeys) {
  console::writeAt(screen, 20, 1, "old", console::LineEnd::Ends);
  // The first five keys are no choice and must be swallowed without leaving the menu; the sixth
  // ends it. Had the menu returned early, keys would be left over.
  screen.press({"5", "0", console::keys::Enter, "a", console::keys::function(1), "1"});
  EXPECT_EQ(session::CarryOverMenu(s), Step::CarryOver);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(screen.rowTrimmed(20), "");
  EXPECT_EQ(screen.rowTrimmed(1), "");
  const char* rows[] = {"1> Same Data Base, Same Text File ? ", "2> Same Data Base, New Text File ? ",
                        "3> New Data Base, Same Text File ? ", "4> New Data Base, New Text File ? "};
  for (int i = 0; i < 4; ++i) {
    std::string text = rows[i];
    EXPECT_EQ(screen.text(2 + i, 15, static_cast<int>(text.size())), text);
    EXPECT_TRUE(screen.bright(2 + i, 15));
    // Just the digit is bright; the ">" and the words after it are in the normal colour.
    EXPECT_TRUE(screen.allColour(2 + i, 16, static_cast<int>(text.size()) - 1, Colour::Normal));
  }
  EXPECT_EQ(screen.rowTrimmed(6), "");
  EXPECT_EQ(screen.text(7, 15, 24), "Select choice by number ");
  EXPECT_TRUE(screen.allColour(7, 15, 24, Colour::Normal));
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{8, 1}));
}

TEST_F(CarryOverTest, EachChoiceClearsItsFileNames) {
  struct Case {
    const char* key;
    bool indivKept, textKept;
  };
  // Choices 3 and 4 drop the data file, 2 and 4 the text file. The data directory stays in all
  // four cases, even when the name of the file in it is dropped.
  const Case cases[] = {{"1", true, true}, {"2", true, false}, {"3", false, true}, {"4", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.settings = afterAnImport();
    screen.press(c.key);
    session::CarryOverMenu(s);
    EXPECT_EQ(s.settings.indivFile.empty(), !c.indivKept);
    EXPECT_EQ(s.settings.textFile.empty(), !c.textKept);
    EXPECT_EQ(s.settings.dataDir, "C:\\PAF\\");
  }
}

TEST_F(CarryOverTest, FromTheMenuTheRecordIsWrittenResetReadAndDeleted) {
  memory.setFile(kRepeatFile, std::string_view("an old REPEAT file, longer than the new record will be ........."));
  s.settings.quitRequested = false;
  screen.press("1");
  ASSERT_EQ(session::CarryOverMenu(s), Step::CarryOver);
  EXPECT_EQ(session::CarryOver(s), Step::Setup);
  // The record file is gone by the time CarryOver() returns, so its contents are checked in the
  // fault layer's log of replacements.
  ASSERT_EQ(files.replacements().size(), 1u);
  EXPECT_EQ(files.replacements()[0].first, kRepeatFile);
  EXPECT_EQ(files.replacements()[0].second, session::repeatRecord(afterAnImport()));
  EXPECT_NE(files.replacements()[0].second.find(",25,40,\"\",12,"), std::string::npos);  // an empty field 9
  EXPECT_FALSE(repeatFileLeft());
  EXPECT_EQ(memory.openCount(), 0u);

  SessionSettings expected = afterAnImport();
  expected.textDir.clear();  // not carried
  // Unlike textDir, this name and the three numbers below were in the record and came back with
  // it, but a pass that begins at the setup starts with them empty.
  expected.textName.clear();
  expected.currentRin = 0;
  expected.lastRin = 0;
  expected.noteLineCount = 0;
  EXPECT_EQ(s.settings, expected);
  EXPECT_EQ(s.spots.dataDir, console::FieldSpot{});
  EXPECT_EQ(screen.clears(), 2);  // the menu's and the one before the setup
}

// What the next pass shows after each choice.
TEST_F(CarryOverTest, EachChoiceLeadsToItsScreens) {
  struct Case {
    const char* key;
    std::vector<std::string> typed;  // lines for the fields
    std::vector<console::Key> keys;  // then single keys
    bool dataLabel, textLabels;
  };
  const Case cases[] = {
      {"1", {}, {}, false, false},
      {"2", {"C:\\TEXT", "FAMILY.TXT"}, {console::keys::Enter, "s"}, false, true},
      {"3", {"C:\\PAF"}, {}, true, false},
      {"4", {"C:\\PAF", "C:\\TEXT", "FAMILY.TXT"}, {console::keys::Enter, "s"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.settings = afterAnImport();
    // The whole input is queued before the first step runs: the menu key, then the typed lines,
    // then the single keys, in the order the screens ask for them.
    screen.press(c.key);
    for (const std::string& line : c.typed) screen.typeLine(line);
    for (const console::Key& key : c.keys) screen.press(key);
    // Each step's result is fed back as the next step until the choice of the individual, so the
    // menu, the record file and the setup run in the program's own order.
    Step step = Step::CarryOverMenu;
    while (step != Step::SelectIndividual) step = program::runStep(s, importRun, step);
    EXPECT_EQ(screen.keysLeft(), 0u);
    // Kept or typed anew, the names come out alike: "C:\PAF" typed as the directory gives
    // "C:\PAF\indiv2.dat" again.
    EXPECT_EQ(s.settings.indivFile, "C:\\PAF\\indiv2.dat");
    EXPECT_EQ(s.settings.textFile, "C:\\TEXT\\FAMILY.TXT");
    EXPECT_FALSE(repeatFileLeft());
    if (c.keys.empty()) {  // the text file was kept: the fields are still on the screen
      EXPECT_EQ(screen.text(3, 14, 5) == "Drive", c.dataLabel);
      EXPECT_EQ(screen.rowTrimmed(5), "");
      EXPECT_EQ(screen.rowTrimmed(10), "");  // no data check
    }
  }
}

TEST_F(CarryOverTest, ChoiceTwoAsksOnlyTheTextAndSurveysIt) {
  screen.press("2");
  session::CarryOverMenu(s);
  session::CarryOver(s);
  screen.typeLine("C:\\TEXT");
  screen.typeLine("FAMILY.TXT");
  // The script ends after the file name, so the data check finds no key and throws, which leaves
  // its screen standing for the checks below. Row 3 is blank because the data directory is not
  // asked for.
  EXPECT_THROW(session::SetupScreen(s, Step::Setup), console::ScriptExhausted);  // at the data check
  EXPECT_EQ(screen.rowTrimmed(3), "");
  EXPECT_EQ(screen.text(5, 14, 5), "Drive");
  EXPECT_EQ(screen.text(7, 14, 8), "Name.ext");
  EXPECT_EQ(screen.text(10, 17, 27), "Is the above data correct ?");
}

TEST_F(CarryOverTest, InAnAllIndividualsRunTheNextIndividualFollowsOnTheSameScreen) {
  s.settings.importMode = "A";
  s.settings.currentRin = 1;
  s.settings.lastRin = 3;
  // Stands in for the progress line of the individual just done. It must still be there
  // afterwards, which shows that this path clears nothing.
  console::writeAt(screen, 13, 26, "To notes in Rin #  1 ", console::LineEnd::Ends);
  // RIN 1 is below the last RIN 3, so the number is raised to 2 before the record is written; the
  // record therefore names the individual still to be done.
  EXPECT_EQ(session::nextIndividual(s), Step::CarryOver);
  EXPECT_EQ(s.settings.currentRin, 2);
  EXPECT_EQ(session::CarryOver(s), Step::Append);
  ASSERT_EQ(files.replacements().size(), 1u);
  EXPECT_NE(files.replacements()[0].second.find(",2,3,\"A\",12,\"FAMILY.TXT\"\r\n"), std::string::npos);
  // Kept in place for the next individual's carry-over; the run's end removes it.
  EXPECT_TRUE(repeatFileLeft());
  EXPECT_TRUE(s.repeatFileKept);
  session::releaseRepeatFile(s.files, s.repeatFileKept);
  EXPECT_FALSE(repeatFileLeft());
  EXPECT_FALSE(s.repeatFileKept);
  EXPECT_EQ(screen.clears(), 0);
  EXPECT_EQ(screen.text(13, 26, 21), "To notes in Rin #  1 ");
  SessionSettings expected = afterAnImport();
  expected.textDir.clear();
  expected.importMode = "A";
  expected.currentRin = 2;
  expected.lastRin = 3;
  // Here the RINs, the line count and the text name all stay, whereas a pass that goes to the
  // setup empties them: the next append needs them.
  EXPECT_EQ(s.settings, expected);
}

TEST_F(CarryOverTest, AFailedWriteLeavesNoFileAndTheValuesIntact) {
  files.tearFailedReplaces();
  files.failEvery(dos::Call::ReplaceFile);
  EXPECT_THROW(session::CarryOver(s), dos::Failure);
  EXPECT_FALSE(repeatFileLeft());
  // The reset comes after the write has succeeded, so a failed write finds the settings as they
  // were.
  EXPECT_EQ(s.settings, afterAnImport());
}

TEST_F(CarryOverTest, AFailedReadLeavesNoFile) {
  // The record is already on the disk when opening it fails, so it has to be removed on the way
  // out of the failure as well.
  files.failEvery(dos::Call::OpenText);
  EXPECT_THROW(session::CarryOver(s), dos::Failure);
  EXPECT_FALSE(repeatFileLeft());
  EXPECT_EQ(s.settings, SessionSettings{});  // already reset; R starts from empty anyway
}

TEST_F(CarryOverTest, AFailedDeleteIsTriedOnceMore) {
  // One failure only: the second attempt at the delete goes through and the file is gone, but the
  // first failure is still reported to the caller.
  files.failNext(dos::Call::Remove);
  EXPECT_THROW(session::CarryOver(s), dos::Failure);
  EXPECT_FALSE(repeatFileLeft());
}

// A failure in the carry-over between two individuals goes to the default
// route, which says how far the run came.
TEST_F(CarryOverTest, AFailureBetweenIndividualsStopsTheRunAndSaysWhere) {
  s.settings.importMode = "A";
  s.settings.currentRin = 4;
  s.settings.lastRin = 9;
  files.failEvery(dos::Call::OpenText);
  // Raises the RIN from 4 to 5, so the failure that follows falls between the two: RIN 4 is done
  // and RIN 5 has not been touched, as the two message lines say.
  Step step = session::nextIndividual(s);
  try {
    program::runStep(s, importRun, step);
    FAIL() << "no failure";
  } catch (const dos::Failure& failure) {
    // runStep() lets the failure out, so the test passes it to the error route itself to see the
    // message.
    EXPECT_EQ(session::ErrorRoute(s, failure), Step::RestartWait);
  }
  EXPECT_FALSE(repeatFileLeft());
  EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to RIN 1 to 4.");
  EXPECT_EQ(screen.rowTrimmed(21), "         RIN 5 kept its note pad as it was; later RINs were not done.");
}

}  // namespace
