// The error routing: each failed operation to its message and its next step.
#include "console/screen.h"
#include "screen_test.h"
#include "console/virtual_console.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "session/run_report.h"

using console::Colour;
using console::keys::Enter;
using session::Operation;
using session::Step;

namespace {

session::OperationFailure failureOf(Operation operation, dos::FileOp fileOp = dos::FileOp::Write) {
  return {dos::Failure(fileOp, "PAF\\notes2.dat", "disk full"), operation};
}

class ErrorRouteTest : public ScreenTest {
 protected:
  void SetUp() override {
    files.setFile("PAF\\INDIV2.DAT", dos::Bytes(92 * 4, 0));
    files.setFile("TEXT\\NOTES.TXT", std::string_view("one line\r\n"));
  }
};

TEST_F(ErrorRouteTest, MissingDataDirectoryShowsPathNotFoundAndAsksAgain) {
  screen.typeLine("C:\\NOPE");
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::SetupDataReentry);  // waiting at the prompt
  EXPECT_EQ(screen.tones(), 1);
  EXPECT_EQ(screen.text(10, 25, 24), "Path C:\\NOPE\\ not found ");
  EXPECT_TRUE(screen.allColour(10, 25, 13, Colour::Bright));  // "Path " after the field, then the directory
  EXPECT_TRUE(screen.allColour(10, 38, 10, Colour::Normal));
  EXPECT_EQ(screen.text(12, 26, 23), "<R>e-enter or <Q>uit ? ");
  EXPECT_EQ(screen.rowTrimmed(5), "             Drive\\Path\\ of input Text File :");

  // R asks for the data directory again at the same field.
  s.settings.dataDir = "C:\\NOPE\\";
  screen.press("r");
  screen.typeLine("PAF");
  EXPECT_EQ(runFrom(Step::SetupDataReentry), Step::SetupDataReentry);  // now at the text directory
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{5, 47}));
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.text(3, 47, 9), "PAF\\     ");
  EXPECT_EQ(s.settings.indivFile, "PAF\\indiv2.dat");
}

TEST_F(ErrorRouteTest, QuitAtThePathPromptFinishes) {
  screen.typeLine("NOPE");
  screen.press("Q");
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::End);
  EXPECT_EQ(screen.text(2, 34, 14), "* TERMINATED *");
  EXPECT_TRUE(s.settings.quitRequested);
}

TEST_F(ErrorRouteTest, ReadOnlyDatabaseCannotBeOpened) {
  files.setReadOnly("PAF\\INDIV2.DAT");
  screen.typeLine("PAF");
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::SetupDataReentry);
  EXPECT_EQ(screen.text(10, 25, 19), "Path PAF\\ not found");
}

// Another program holds indiv2.dat: it is there, and the message says so,
// whether that program lets readers in or no one.
TEST_F(ErrorRouteTest, ADatabaseAnotherProgramHoldsIsInUseNotMissing) {
  for (auto hold : {dos::MemoryFileSystem::Hold::SharedWithReaders, dos::MemoryFileSystem::Hold::Alone}) {
    files.setHold("PAF\\INDIV2.DAT", hold);
    screen.typeLine("PAF");
    EXPECT_EQ(runFrom(Step::SetupRestart), Step::SetupDataReentry);
    EXPECT_EQ(screen.rowTrimmed(10), "                   PAF DATA at PAF\\ is in use by another program");
    EXPECT_TRUE(screen.allColour(10, 32, 4, Colour::Bright));  // the directory
    EXPECT_TRUE(screen.allColour(10, 36, 29, Colour::Normal));
    EXPECT_EQ(screen.text(12, 26, 23), "<R>e-enter or <Q>uit ? ");
    EXPECT_FALSE(files.locked("PAF\\INDIV2.DAT"));
  }
  EXPECT_EQ(screen.tones(), 2);
  EXPECT_EQ(files.bytes("PAF\\INDIV2.DAT"), dos::Bytes(92 * 4, 0));
}

// Another copy of the program writing the database holds it so too: the
// database is there, and the import will wait for that copy.
TEST_F(ErrorRouteTest, ADatabaseAnotherCopyWritesIsThere) {
  files.setHold("PAF\\INDIV2.DAT", dos::MemoryFileSystem::Hold::SharedWithReaders);
  auto otherCopy = files.tryLock("PAF\\INDIV2.DAT");
  screen.typeLine("PAF");
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::Setup);  // asking for the text directory
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{5, 47}));
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.tones(), 0);
  EXPECT_EQ(s.settings.indivFile, "PAF\\indiv2.dat");
}

TEST_F(ErrorRouteTest, MissingTextDirectoryIsABadTextFilename) {
  screen.typeLine("PAF");
  screen.typeLine("C:\\NODIR");
  screen.typeLine("NOTES.TXT");
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::SetupTextEntry);  // waiting in the text directory
  EXPECT_EQ(screen.tones(), 1);
  EXPECT_EQ(screen.text(10, 18, 34), "Bad Text Filename please re-enter ");
  EXPECT_TRUE(screen.allColour(10, 18, 33, Colour::Bright));
  EXPECT_EQ(screen.text(5, 47, 20), std::string(20, ' '));
  EXPECT_EQ(screen.text(7, 47, 15), std::string(15, ' '));
  EXPECT_EQ(screen.text(3, 47, 4), "PAF\\");  // the database field stays

  // The directory is asked first, then the name.
  screen.typeLine("TEXT");
  screen.typeLine("NOTES.TXT");
  EXPECT_EQ(runFrom(Step::SetupTextEntry), Step::SetupTextEntry);  // at the data check
  EXPECT_EQ(s.settings.textFile, "TEXT\\NOTES.TXT");
  EXPECT_EQ(screen.text(10, 17, 34), "Is the above data correct ? [Y/N] ");
}

// The bad-name message stays while the text is asked again; an empty name
// typed then shows its own message alone, nothing of the other around it.
TEST_F(ErrorRouteTest, AnEmptyNameAfterABadTextFilenameShowsOnlyItsOwnMessage) {
  screen.typeLine("PAF");
  screen.typeLine("C:\\NODIR");
  screen.typeLine("NOTES.TXT");
  screen.typeLine("TEXT");
  screen.typeLine("");
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::SetupTextEntry);  // at the empty-name prompt
  EXPECT_EQ(screen.rowTrimmed(10), std::string(21, ' ') + "You MUST enter a filename !");
  EXPECT_TRUE(screen.allColour(10, 22, 27, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(11), "");
  EXPECT_EQ(screen.rowTrimmed(12), std::string(23, ' ') + "<R>e-enter or <Q>uit");
}

// A text file whose probe fails: only a failure to open it is a bad name.
class FailingTextProbe : public dos::MemoryFileSystem {
 public:
  dos::FileOp failing = dos::FileOp::Open;
  std::optional<std::uint64_t> probeLength(const std::string& name, dos::Access access) override {
    if (name == "TEXT\\NOTES.TXT") throw dos::Failure(failing, name, "injected");
    return MemoryFileSystem::probeLength(name, access);
  }
};

TEST(ErrorRouteTextProbe, OnlyAFailureToOpenTheTextIsABadTextFilename) {
  struct Case {
    dos::FileOp failing;
    Step waitingIn;
    bool message;
  };
  const Case cases[] = {{dos::FileOp::Open, Step::SetupTextEntry, true},
                        {dos::FileOp::Length, Step::RestartWait, false},
                        {dos::FileOp::Close, Step::RestartWait, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failing));
    console::VirtualConsole screen;
    FailingTextProbe files;
    files.failing = c.failing;
    files.setFile("PAF\\INDIV2.DAT", dos::Bytes(92 * 4, 0));
    session::Session s(screen, files);
    screen.typeLine("PAF");
    screen.typeLine("TEXT");
    screen.typeLine("NOTES.TXT");
    append::ImportRun importRun;
    EXPECT_EQ(runUntilWaiting(s, importRun, Step::SetupRestart), c.waitingIn);
    EXPECT_EQ(screen.text(10, 18, 33) == "Bad Text Filename please re-enter", c.message);
    EXPECT_EQ(screen.tones(), 1);
    EXPECT_EQ(screen.text(7, 47, 9) == "NOTES.TXT", !c.message);  // the fields stay under the foot's message
    EXPECT_EQ(screen.text(19, 10, 9) == "NOTES.TXT", !c.message);
  }
}

TEST_F(ErrorRouteTest, NotAsciiTextShowsItsMessageAndWaits) {
  console::writeAt(screen, 12, 26, "Processing line # ", console::LineEnd::Ends);
  screen.setColour(Colour::Bright);
  EXPECT_EQ(session::ErrorRoute(s, failureOf(Operation::TextCleaning, dos::FileOp::Check)), Step::RestartWait);
  EXPECT_EQ(screen.tones(), 1);
  EXPECT_EQ(screen.text(10, 15, 45), "Your file seems to not be an ASCII text file.");
  EXPECT_TRUE(screen.allColour(10, 15, 45, Colour::Normal));
  EXPECT_EQ(screen.rowTrimmed(12), "                        <R>estart or <Q>uit ?");
  EXPECT_TRUE(screen.bright(12, 26));
  EXPECT_TRUE(screen.bright(12, 39));
  EXPECT_FALSE(screen.bright(12, 27));
}

// A failure without a route of its own keeps the screen and says at its foot
// what failed, in the failure's own words, what became of the note pads, and
// which keys go on.
TEST_F(ErrorRouteTest, OtherFailuresAreSaidAtTheFootOfTheScreen) {
  struct Case {
    dos::Failure failure;
    const char* words;
  };
  const Case cases[] = {
      {dos::Failure(dos::FileOp::Write, "PAF\\notes2.dat", "No space left on device", dos::Cause::DiskFull),
       "notes2.dat could not be written: the disk is full."},
      {dos::Failure(dos::FileOp::Open, "C:\\PAF\\notes2.dat", "Permission denied", dos::Cause::AccessDenied),
       "notes2.dat could not be opened: it is read-only or access is denied."},
      {dos::Failure(dos::FileOp::Open, "notes2.dat", "Invalid argument", dos::Cause::NotAFile),
       "notes2.dat could not be opened: it is not an ordinary file."},
      {dos::Failure(dos::FileOp::Create, "REPEAT.$$$", "Read-only file system", dos::Cause::AccessDenied),
       "REPEAT.$$$ could not be made: it is read-only or access is denied."},
      {dos::Failure(dos::FileOp::Write, "notes2.dat", "the text needs more note blocks than the 3 left",
                    dos::Cause::NoBlockLeft),
       "notes2.dat is full: the text needs more note blocks than the 3 left."},
      {dos::Failure(dos::FileOp::ReadLine, "TEXT\\NOTES.TXT", "Input/output error", dos::Cause::DeviceError),
       "NOTES.TXT could not be read: the disk reported an error."},
      {dos::Failure(dos::FileOp::Flush, "notes2.dat", "injected fault"),
       "notes2.dat could not be written to the disk: injected fault."},
  };
  for (const Case& c : cases) {
    screen.clear();
    console::writeAt(screen, 10, 30, "** STANDBY **", console::LineEnd::Ends);
    console::writeAt(screen, 12, 26, "Processing line #  17 ", console::LineEnd::Ends);
    s.settings.importMode = "S";
    EXPECT_EQ(session::ErrorRoute(s, c.failure), Step::RestartWait);
    EXPECT_EQ(screen.rowTrimmed(10), std::string(29, ' ') + "** STANDBY **");
    EXPECT_EQ(screen.rowTrimmed(12), std::string(25, ' ') + "Processing line #  17");
    EXPECT_EQ(screen.rowTrimmed(19), std::string(9, ' ') + c.words);
    EXPECT_EQ(screen.rowTrimmed(20), std::string(9, ' ') + "The note pads are as they were.");
    EXPECT_EQ(screen.rowTrimmed(23), std::string(24, ' ') + "<R>estart or <Q>uit ?");
    EXPECT_TRUE(screen.allColour(23, 26, 1, Colour::Bright));
  }
  EXPECT_EQ(screen.tones(), static_cast<int>(std::size(cases)));
}

// Every step closes its own files, so the finishing step has nothing to close
// and no file operation that could fail: it goes on with its question even when
// every file operation would fail.
TEST_F(ErrorRouteTest, FinishingTouchesNoFile) {
  dos::FaultFileSystem faults(files);
  faults.failFrom(1);
  session::Session finishing(screen, faults);
  screen.press("n");
  EXPECT_EQ(session::FinishStep(finishing, Step::FinishTitled), Step::End);
  screen.press("x");
  finishing.settings.importMode = "S";
  EXPECT_EQ(session::FinishStep(finishing, Step::FinishTitled), Step::Terminated);
  EXPECT_EQ(finishing.settings.importMode, "");
  EXPECT_EQ(faults.operationCount(), 0u);
}

TEST_F(ErrorRouteTest, OnlyRAndQActInRestartWait) {
  struct Case {
    console::Key key;
    Step next;
    bool quit;
  };
  const Case cases[] = {{"R", Step::SetupRestart, false},
                        {"r", Step::SetupRestart, false},
                        {"Q", Step::FinishUntitled, true},
                        {"q", Step::FinishUntitled, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.settings = {};
    screen.press({Enter, console::keys::Escape, console::keys::Up, console::keys::function(1), "y", "n", " ", c.key});
    std::string before = screen.dump();
    EXPECT_EQ(session::RestartWait(s), c.next);
    EXPECT_EQ(screen.keysLeft(), 0u);
    EXPECT_EQ(s.settings.quitRequested, c.quit);
    EXPECT_EQ(screen.dump(), before);
  }
}

TEST_F(ErrorRouteTest, RestartStartsFromAnEmptySession) {
  s.settings.dataDir = "PAF\\";
  s.settings.indivFile = "PAF\\indiv2.dat";
  s.settings.nameFile = "PAF\\name2.dat";
  s.settings.textDir = "TEXT\\";
  s.settings.textName = "NOTES.TXT";
  s.settings.textFile = "TEXT\\NOTES.TXT";
  s.settings.currentRin = 25;
  s.settings.lastRin = 40;
  s.settings.noteLineCount = 3;
  s.spots.dataDir = {3, 47};
  screen.press("R");
  EXPECT_EQ(session::RestartWait(s), Step::SetupRestart);
  EXPECT_EQ(s.settings, session::SessionSettings{});
  EXPECT_EQ(s.spots.dataDir, console::FieldSpot{});

  // All three fields are asked, the data directory first.
  EXPECT_EQ(runFrom(Step::SetupRestart), Step::Setup);
  EXPECT_EQ(screen.text(3, 14, 5), "Drive");
  EXPECT_EQ(screen.text(5, 14, 5), "Drive");
  EXPECT_EQ(screen.text(7, 14, 8), "Name.ext");
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{3, 47}));
}

TEST_F(ErrorRouteTest, QuitInRestartWaitEndsTerminatedWithoutTheTitle) {
  screen.press("q");
  EXPECT_EQ(runFrom(Step::RestartWait), Step::End);
  EXPECT_EQ(screen.text(2, 34, 14), "* TERMINATED *");
  EXPECT_EQ(screen.rowTrimmed(8), "");
}

// A failure in an all-individuals run says which RINs have the text.
TEST_F(ErrorRouteTest, StoppedAllIndividualsRunIsReported) {
  struct Case {
    double currentRin;
    const char* done;
    const char* left;
  };
  const Case cases[] = {
      {1, "The run stopped. The text was added to no RIN.", "RIN 1 kept its note pad as it was; later RINs were not done."},
      {2, "The run stopped. The text was added to RIN 1.", "RIN 2 kept its note pad as it was; later RINs were not done."},
      {25, "The run stopped. The text was added to RIN 1 to 24.",
       "RIN 25 kept its note pad as it was; later RINs were not done."},
  };
  for (const Case& c : cases) {
    for (Operation operation : {Operation::Other, Operation::TextCleaning}) {
      screen.clear();
      s.settings.importMode = "A";
      s.settings.currentRin = c.currentRin;
      EXPECT_EQ(session::ErrorRoute(s, failureOf(operation)), Step::RestartWait);
      EXPECT_EQ(screen.rowTrimmed(20), std::string(9, ' ') + c.done);
      EXPECT_EQ(screen.rowTrimmed(21), std::string(9, ' ') + c.left);
      EXPECT_TRUE(screen.allColour(20, 1, 80, Colour::Normal));
    }
  }
  // The longest RIN still fits the row.
  EXPECT_LE(9 + session::stoppedRunLeftLine(32767).size(), 80u);

  // RINs the first pass skipped are said apart.
  screen.clear();
  s.settings.importMode = "A";
  s.settings.currentRin = 5;
  s.run.skipped = {2, 3, 9};
  session::ErrorRoute(s, failureOf(Operation::Other));
  EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to RIN 1 to 4 (2 skipped).");
  s.run.skipped.assign(12345, 1);
  s.settings.currentRin = 32767;
  session::ErrorRoute(s, failureOf(Operation::Other));
  EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to RIN 1 to 32766 (12345 skipped).");
  s.run.skipped.clear();

  // One individual: the note pads as they were.
  screen.clear();
  s.settings.importMode = "S";
  session::ErrorRoute(s, failureOf(Operation::Other));
  EXPECT_EQ(screen.rowTrimmed(20), "         The note pads are as they were.");
}

}  // namespace
