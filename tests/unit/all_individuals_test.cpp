// The all-individuals run as the session drives it: from the confirmation,
// one import per RIN through the carry-over, and one finishing screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/screen.h"
#include "console/virtual_console.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "fault_loop.h"
#include "note_chains.h"
#include "screen_test.h"
#include "journal/import_log.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "session/repeat_file.h"
#include "session/steps.h"

using session::Step;

namespace {

// Remembers every text written, to see what was shown and in which order.
class RecordingConsole : public console::VirtualConsole {
 public:
  void write(std::string_view text) override {
    written.emplace_back(text);
    VirtualConsole::write(text);
  }
  int count(std::string_view text) const {
    return static_cast<int>(std::count(written.begin(), written.end(), text));
  }
  std::vector<std::string> written;
};

// A database of `individuals` records without notes, `highestBlock` blocks in
// use, and `extraBytes` of a last part record.
void makeDatabase(dos::MemoryFileSystem& files, int individuals, int highestBlock, int extraBytes = 0) {
  dos::Bytes indiv(92 * static_cast<std::size_t>(individuals + 1) + static_cast<std::size_t>(extraBytes), 0);
  std::string highest = std::to_string(individuals);
  std::copy(highest.begin(), highest.end(), indiv.begin() + 1);
  files.setFile("PAF\\INDIV2.DAT", indiv);
  dos::Bytes notes(256 * static_cast<std::size_t>(highestBlock + 1), 0);
  std::string block = std::to_string(highestBlock);
  std::fill(notes.begin() + 1, notes.begin() + 11, ' ');
  std::copy(block.begin(), block.end(), notes.begin() + 1);
  files.setFile("PAF\\NOTES2.DAT", notes);
  files.setFile("NOTES.TXT", std::string_view("A first line\r\nA second line\r\n"));
}

int notesRefOf(const dos::MemoryFileSystem& files, int rin) {
  dos::Bytes indiv = files.bytes("PAF\\INDIV2.DAT");
  std::size_t at = 92 * static_cast<std::size_t>(rin) + 90;
  return indiv[at] | indiv[at + 1] << 8;
}

class AllIndividualsTest : public ::testing::Test {
 protected:
  RecordingConsole screen;
  dos::MemoryFileSystem memory;
  append::ImportRun importRun;  // as the program loop owns it

  // The session as the setup leaves it before the confirmation.
  void chooseAll(session::Session& s) {
    chooseFiles(s.settings, "PAF\\", "NOTES.TXT");
    s.settings.importMode = "A";
  }
  // An all-individuals run of `s` in batches of one individual, confirmed
  // without a stop after each, to where it waits.
  Step runAllOneByOne(session::Session& s) {
    append::ImportRun oneByOne;
    oneByOne.batchIndividuals = 1;
    chooseAll(s);
    screen.press({"Y", "n"});
    return runUntilWaiting(s, oneByOne, Step::AllConfirm);
  }
  // A run over `individuals` without notes, in batches of `batch`, whose k-th
  // record write fails; it stops at the R/Q wait. Whether the write failed.
  bool runFailingWrite(std::uint64_t k, int individuals, std::size_t batch) {
    makeDatabase(memory, individuals, 0);
    dos::FaultFileSystem files(memory);
    files.failWrite(k);
    screen.clear();
    session::Session s(screen, files);
    importRun.batchIndividuals = batch;
    chooseAll(s);
    EXPECT_EQ(run(s, {"Y"}), Step::RestartWait);
    return files.injectedFailures() > 0;
  }
  // The writes of a run over `count` individuals in batches of one, the undo
  // journal's included, up to its last write to the database (the journal's
  // seal of the run's end comes after it).
  std::uint64_t writesOfRun(int count) {
    dos::MemoryFileSystem probe;
    makeDatabase(probe, count, 0);
    dos::FaultFileSystem counting(probe);
    RecordingConsole quiet;
    session::Session one(quiet, counting);
    append::ImportRun oneRun;
    oneRun.batchIndividuals = 1;
    chooseAll(one);
    quiet.press({"Y", "n"});
    Step step = Step::AllConfirm;
    while (step != Step::End) step = program::runStep(one, oneRun, step);
    return writesToTheDatabase(counting);
  }
  static std::uint64_t writesToTheDatabase(dos::FaultFileSystem& counting) {
    std::uint64_t writes = 0, last = 0;
    for (const dos::CallRecord& call : counting.calls()) {
      if (call.call != dos::Call::Write) continue;
      writes += 1;
      if (call.name.find(journal::kUndoFileName) == std::string::npos) last = writes;
    }
    return last;
  }
  // Runs the program loop from the confirmation with `keys` until it ends or
  // the keys run out; returns the step it stopped at.
  Step run(session::Session& s, std::initializer_list<console::Key> keys) {
    screen.press(keys);
    return runUntilWaiting(s, importRun, Step::AllConfirm);
  }
};

TEST_F(AllIndividualsTest, ConfirmationScreenAndItsKeys) {
  session::Session s(screen, memory);
  chooseAll(s);
  screen.press("x");
  EXPECT_EQ(session::AllConfirmScreen(s), Step::FinishTitled);
  EXPECT_FALSE(s.settings.quitRequested);
  EXPECT_EQ(screen.dump(), std::string(25, '\n'));  // cleared after the key

  struct Case {
    console::Key key;
    Step next;
    bool quit;
  };
  const Case cases[] = {{"Y", Step::Append, false},          {"y", Step::Append, false},
                        {"R", Step::SetupRestart, false},    {"r", Step::SetupRestart, false},
                        {"Q", Step::FinishTitled, true},     {"q", Step::FinishTitled, true},
                        {console::keys::Enter, Step::FinishTitled, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.settings = {};
    chooseAll(s);
    s.settings.lastRin = 7;
    int clears = screen.clears();
    screen.press(c.key);
    EXPECT_EQ(session::AllConfirmScreen(s), c.next);
    EXPECT_EQ(screen.clears(), clears + 2);
    EXPECT_EQ(s.settings.quitRequested, c.quit);
    if (c.next == Step::Append) {
      EXPECT_EQ(s.settings.currentRin, 1);
    }
    if (c.next == Step::SetupRestart) {
      EXPECT_EQ(s.settings, session::SessionSettings{});
    }
  }
}

TEST_F(AllIndividualsTest, ConfirmationTexts) {
  session::Session s(screen, memory);
  chooseAll(s);
  try {
    session::AllConfirmScreen(s);
  } catch (const console::ScriptExhausted&) {
    // the screen waits for a key the script does not hold
  }
  EXPECT_EQ(screen.rowTrimmed(4), std::string(17, ' ') + "You have just request to add NOTES.TXT");
  EXPECT_EQ(screen.rowTrimmed(5), std::string(17, ' ') + "to ALL INDIVIDUALS in your data base.");
  EXPECT_EQ(screen.text(7, 18, 44), "Are your sure this is what you want to do ? ");
  EXPECT_EQ(screen.text(9, 18, 40), "<Y>es, <R>e-enter selection, or <Q>uit  ");
  EXPECT_TRUE(screen.bright(9, 19));
  EXPECT_TRUE(screen.bright(9, 26));
  EXPECT_TRUE(screen.bright(9, 51));
  EXPECT_FALSE(screen.bright(9, 20));
  EXPECT_TRUE(screen.allColour(4, 1, 80, console::Colour::Normal));
}

TEST_F(AllIndividualsTest, ThreeIndividualsInOrderThenOneFinish) {
  makeDatabase(memory, 3, 5);
  session::Session s(screen, memory);
  chooseAll(s);
  EXPECT_EQ(run(s, {"Y", "n"}), Step::End);
  EXPECT_EQ(notesRefOf(memory, 1), 6);
  EXPECT_EQ(notesRefOf(memory, 2), 7);
  EXPECT_EQ(notesRefOf(memory, 3), 8);
  EXPECT_EQ(screen.count("** FINISHED **"), 1);
  EXPECT_EQ(screen.count("Would you like to add another file ["), 1);
  EXPECT_FALSE(memory.exists(session::kRepeatFile));
  EXPECT_EQ(memory.openCount(), 0u);
  // The progress line showed the RINs in order, and the screen was not cleared
  // between them: the confirmation's two clears, the finish and the end.
  std::vector<std::string> rins;
  for (const std::string& text : screen.written)
    if (text == " 1 " || text == " 2 " || text == " 3 ") rins.push_back(text);
  rins.erase(std::unique(rins.begin(), rins.end()), rins.end());
  EXPECT_EQ(rins, (std::vector<std::string>{" 1 ", " 2 ", " 3 "}));
  auto finished = std::find(screen.written.begin(), screen.written.end(), "** FINISHED **");
  EXPECT_EQ(std::find(finished, screen.written.end(), " 3 "), screen.written.end());
  EXPECT_EQ(screen.clears(), 4);
}

// The survey's choice to wrap long lines belongs to the text: the carry-over
// between two individuals resets the session values but keeps it.
TEST_F(AllIndividualsTest, WrappingChosenAtTheSurveyReachesEveryIndividual) {
  makeDatabase(memory, 3, 0);
  std::string paragraph;
  while (paragraph.size() < 300) paragraph += "the family farmed the banks of the river ";
  memory.setFile("NOTES.TXT", std::string_view(paragraph + "\r\n"));
  session::Session s(screen, memory);
  chooseAll(s);
  s.textChoices = {.longLinesNoted = true, .longLines = session::LongLines::Wrapped};
  EXPECT_EQ(run(s, {"Y", "n"}), Step::End);
  for (int rin = 1; rin <= 3; ++rin) {
    paftools::NotePad pad = paftools::readNotePad(memory, "PAF\\", rin);
    ASSERT_GE(pad.lines.size(), 5u) << rin;
    for (const std::string& line : pad.lines) EXPECT_LE(line.size(), 80u) << rin << ": " << line;
  }
  EXPECT_EQ(s.textChoices.longLines, session::LongLines::Wrapped);
  EXPECT_TRUE(paftools::checkNotes(memory, "PAF\\").empty());
  dos::Bytes logBytes = memory.bytes("PAF\\NOTEIN.LOG");
  std::string log(logBytes.begin(), logBytes.end());
  EXPECT_NE(log.find("  long lines wrapped  finished"), std::string::npos) << log;
}

TEST_F(AllIndividualsTest, NoIndividualsWritesNothing) {
  makeDatabase(memory, 0, 2);
  dos::Bytes indiv = memory.bytes("PAF\\INDIV2.DAT");
  dos::Bytes notes = memory.bytes("PAF\\NOTES2.DAT");
  session::Session s(screen, memory);
  chooseAll(s);
  run(s, {"Y", "n"});
  EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT"), indiv);
  EXPECT_EQ(memory.bytes("PAF\\NOTES2.DAT"), notes);
  EXPECT_EQ(screen.count("** FINISHED **"), 1);
  EXPECT_FALSE(memory.exists(session::kRepeatFile));
}

// The run's RINs, as its log line and its journal name them, are those of
// the whole records: RIN 1 to 2, not to the fraction a part record gives
// the length of indiv2.dat, nor to a RIN the run never reached.
TEST_F(AllIndividualsTest, ThePartRecordAtTheEndIsNamedInNoRinOfTheRun) {
  makeDatabase(memory, 2, 0, 46);
  session::Session s(screen, memory);
  s.clock = [] { return std::string("2026-12-23 17:05:02"); };
  chooseAll(s);
  run(s, {"Y", "n"});
  EXPECT_NE(memory.text("PAF\\NOTEIN.LOG").find("  NOTES.TXT  RIN 1 to 2  lines stored 2 each"), std::string::npos)
      << memory.text("PAF\\NOTEIN.LOG");
  journal::UndoOutcome undone = journal::undoLastImport(memory, "PAF\\", "later");
  EXPECT_EQ(undone.status, 0);
  EXPECT_NE(undone.lines.front().find("NOTES.TXT  RIN 1 to 2  lines stored"), std::string::npos) << undone.lines.front();
}

TEST_F(AllIndividualsTest, APartRecordAtTheEndIsNoIndividual) {
  makeDatabase(memory, 2, 0, 46);
  session::Session s(screen, memory);
  chooseAll(s);
  run(s, {"Y", "n"});
  EXPECT_EQ(notesRefOf(memory, 1), 1);
  EXPECT_EQ(notesRefOf(memory, 2), 2);
  EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT").size(), 92u * 3 + 46);
  dos::Bytes indiv = memory.bytes("PAF\\INDIV2.DAT");
  EXPECT_TRUE(std::all_of(indiv.begin() + 92 * 3, indiv.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(screen.count("** FINISHED **"), 1);
  EXPECT_FALSE(memory.exists(session::kRepeatFile));
}

// A write that fails for the second individual stops the run: the first keeps
// its text, the second its note pad as it was, the third is not done; the
// foot of the screen says so and only R or Q go on. Batches of one
// individual each, so that the first is committed before the second.
TEST_F(AllIndividualsTest, AFailureStopsTheRunAndSaysWhere) {
  makeDatabase(memory, 3, 0);
  const std::uint64_t firstDone = writesOfRun(1), secondDone = writesOfRun(2);
  ASSERT_GT(secondDone, firstDone);
  FaultLoop loop = FaultLoop::over("the second individual's writes failing", firstDone + 1, secondDone);
  for (std::uint64_t k = firstDone + 1; k <= secondDone; ++k) {
    SCOPED_TRACE(k);
    loop.ran(k, runFailingWrite(k, 3, 1));
    EXPECT_EQ(notesRefOf(memory, 1), 1);
    EXPECT_EQ(notesRefOf(memory, 2), 0);
    EXPECT_EQ(notesRefOf(memory, 3), 0);
    EXPECT_EQ(memory.text("PAF\\NOTES2.DAT").substr(1, 10), "1         ");
    EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to RIN 1.");
    EXPECT_EQ(screen.rowTrimmed(21), "         RIN 2 kept its note pad as it was; later RINs were not done.");
    EXPECT_EQ(screen.count("** FINISHED **"), 0);
    EXPECT_FALSE(memory.exists(session::kRepeatFile));
    EXPECT_EQ(memory.openCount(), 0u);
  }
}

// Group commit: RINs 1 to 4 in batches of two. A write that fails in the
// second batch's commit puts that whole batch back; the first batch keeps its
// text, and the report names the RINs that hold it.
TEST_F(AllIndividualsTest, AFailureInABatchPutsTheWholeBatchBack) {
  std::uint64_t writesOfFirstBatch = 0, writesOfRun = 0;
  {
    makeDatabase(memory, 4, 0);
    dos::FaultFileSystem counting(memory);
    session::Session s(screen, counting);
    importRun.batchIndividuals = 2;
    chooseAll(s);
    EXPECT_EQ(run(s, {"Y"}), Step::FinishTitled);
    for (int rin = 1; rin <= 4; ++rin) EXPECT_EQ(notesRefOf(memory, rin), rin) << rin;
    for (const dos::CallRecord& call : counting.calls()) {
      if (call.call != dos::Call::Write) continue;
      writesOfRun += 1;
      if (call.name == "PAF\\indiv2.dat" && call.record == 3) writesOfFirstBatch = writesOfRun;  // RIN 2's notesRef
    }
    writesOfRun = writesToTheDatabase(counting);
  }
  ASSERT_GT(writesOfFirstBatch, 0u);
  ASSERT_GT(writesOfRun, writesOfFirstBatch);
  FaultLoop loop = FaultLoop::over("the second batch's writes failing", writesOfFirstBatch + 1, writesOfRun);
  for (std::uint64_t k = writesOfFirstBatch + 1; k <= writesOfRun; ++k) {
    SCOPED_TRACE(k);
    loop.ran(k, runFailingWrite(k, 4, 2));
    EXPECT_EQ(notesRefOf(memory, 1), 1);
    EXPECT_EQ(notesRefOf(memory, 2), 2);
    EXPECT_EQ(notesRefOf(memory, 3), 0);
    EXPECT_EQ(notesRefOf(memory, 4), 0);
    EXPECT_TRUE(paftools::checkNotes(memory, "PAF\\").empty());
    EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to RIN 1 to 2.");
    EXPECT_EQ(screen.rowTrimmed(21), "         RIN 3 kept its note pad as it was; later RINs were not done.");
    EXPECT_EQ(memory.openCount(), 0u);
  }
}

TEST_F(AllIndividualsTest, RestartAfterAStoppedRunAsksEverything) {
  makeDatabase(memory, 3, 0);
  memory.setReadOnly("PAF\\NOTES2.DAT");
  session::Session s(screen, memory);
  chooseAll(s);
  EXPECT_EQ(run(s, {"Y"}), Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to no RIN.");
  screen.press({"x", "R"});
  EXPECT_EQ(session::RestartWait(s), Step::SetupRestart);
  EXPECT_EQ(s.settings, session::SessionSettings{});
  EXPECT_EQ(notesRefOf(memory, 1), 0);
}

}  // namespace

namespace {

TEST_F(AllIndividualsTest, ALongTextStopsAtTheLimitForEveryIndividual) {
  makeDatabase(memory, 3, 4);
  std::string text;
  for (int i = 1; i <= 800; ++i) text += "Line " + std::to_string(i) + "\r\n";
  memory.setFile("NOTES.TXT", text);
  session::Session s(screen, memory);
  chooseAll(s);
  EXPECT_EQ(run(s, {"Y", "q", console::keys::Enter, "x", "n"}), Step::End);  // a key for each limit screen
  EXPECT_EQ(screen.count("Press any key to continue "), 3);
  EXPECT_EQ(screen.count("** FINISHED **"), 1);
  for (int rin = 1; rin <= 3; ++rin) {
    SCOPED_TRACE(rin);
    std::vector<std::string> pad = paftools::readNotePad(memory, "PAF\\", rin).lines;
    ASSERT_EQ(pad.size(), 705u);  // the empty line before the text, then 704 lines
    EXPECT_EQ(pad.back(), "Line 704");
  }
  EXPECT_TRUE(paftools::checkNotes(memory, "PAF\\").empty());
  EXPECT_FALSE(memory.exists(session::kRepeatFile));
}

// The run is a loop over steps, so the largest database a note file can serve
// (every block a new note pad) runs without growing the stack.
TEST_F(AllIndividualsTest, EveryIndividualOfTheLargestDatabase) {
  const int individuals = 32767;
  makeDatabase(memory, individuals, 0);
  session::Session s(screen, memory);
  chooseAll(s);
  EXPECT_EQ(run(s, {"Y", "n"}), Step::End);
  EXPECT_EQ(notesRefOf(memory, 1), 1);
  EXPECT_EQ(notesRefOf(memory, individuals), individuals);
  EXPECT_EQ(memory.text("PAF\\NOTES2.DAT").substr(1, 10), "32767     ");
  EXPECT_EQ(screen.count("** FINISHED **"), 1);
  EXPECT_FALSE(memory.exists(session::kRepeatFile));
}

}  // namespace

namespace {

// The undo of a whole run: every RIN's note pad, the header and the file
// lengths back as before the run; the log names the run and then its undo.
TEST_F(AllIndividualsTest, UndoTakesBackTheWholeRun) {
  makeDatabase(memory, 4, 2);
  const dos::Bytes indivBefore = memory.bytes("PAF\\INDIV2.DAT"), notesBefore = memory.bytes("PAF\\NOTES2.DAT");
  session::Session s(screen, memory);
  s.clock = [] { return std::string("2026-12-23 17:05:02"); };
  chooseAll(s);
  ASSERT_EQ(run(s, {"Y", "n"}), Step::End);
  ASSERT_EQ(notesRefOf(memory, 4), 6);
  EXPECT_EQ(memory.text("PAF\\NOTEIN.LOG"),
            std::string(journal::kNewLogStart) + "2026-12-23 17:05:02  NOTES.TXT  RIN 1 to 4  lines stored 2 each  dropped at the limit 0 each  "
            "plain forms 0 each  left out 0 each  read as UTF-8  skipped none  finished\r\n");
  journal::UndoOutcome undone = journal::undoLastImport(memory, "PAF\\", "2026-12-23 17:06:00");
  EXPECT_EQ(undone.status, 0);
  EXPECT_EQ(undone.lines.front(), "The last import: 2026-12-23 17:05:02  NOTES.TXT  RIN 1 to 4  lines stored 2 each  "
                                  "dropped at the limit 0 each  plain forms 0 each  left out 0 each  read as UTF-8  skipped none  finished");
  EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT"), indivBefore);
  EXPECT_EQ(memory.bytes("PAF\\NOTES2.DAT"), notesBefore);
  EXPECT_EQ(memory.text("PAF\\NOTEIN.LOG").find("2026-12-23 17:06:00  undo of the import of 2026-12-23 17:05:02"),
            memory.text("PAF\\NOTEIN.LOG").find("\r\n") + 2);
}

// A run stopped by a failure is logged as stopped, in the failure's words,
// and its undo takes back the RINs that had the text.
TEST_F(AllIndividualsTest, AStoppedRunIsLoggedAndUndone) {
  makeDatabase(memory, 3, 0);
  const dos::Bytes indivBefore = memory.bytes("PAF\\INDIV2.DAT"), notesBefore = memory.bytes("PAF\\NOTES2.DAT");
  dos::FaultFileSystem files(memory);
  session::Session s(screen, files);
  s.clock = [] { return std::string("2026-12-23 17:05:02"); };
  importRun.batchIndividuals = 1;
  chooseAll(s);
  files.failWrite(writesOfRun(1) + 2);  // within RIN 2's import
  EXPECT_EQ(run(s, {"Y"}), Step::RestartWait);
  ASSERT_EQ(notesRefOf(memory, 1), 1);
  std::string log = memory.text("PAF\\NOTEIN.LOG");
  EXPECT_NE(log.find("  stopped: "), std::string::npos) << log;
  // Q: the last screen does not say that nothing was added.
  screen.press({"Q"});
  EXPECT_EQ(runUntilWaiting(s, importRun, Step::RestartWait), Step::End);
  EXPECT_EQ(screen.rowTrimmed(5), "          You have just used NOTEIN.EXE and added text to your PAF notes.");
  EXPECT_EQ(screen.rowTrimmed(6), "          The last import added it to RIN 1.");
  EXPECT_EQ(journal::undoLastImport(memory, "PAF\\", "later").status, 0);
  EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT"), indivBefore);
  EXPECT_EQ(memory.bytes("PAF\\NOTES2.DAT"), notesBefore);
}

}  // namespace

namespace {

// The operations of `files` on REPEAT.$$$ so far: 'w' for each writing, 'r'
// for each opening to read it back, 'x' for each removal.
std::string repeatFileLife(const dos::FaultFileSystem& files) {
  std::string life;
  for (const dos::CallRecord& call : files.calls()) {
    if (call.name != session::kRepeatFile) continue;
    if (call.call == dos::Call::ReplaceFile) life += 'w';
    if (call.call == dos::Call::OpenText) life += 'r';
    if (call.call == dos::Call::Remove) life += 'x';
  }
  return life;
}

}  // namespace

// REPEAT.$$$ through a run of three: written by the first pass and by each
// carry-over (in place), read back by each, never removed between two
// individuals, and removed once when the run ends, finished or stopped by a
// failure to read it back.
TEST_F(AllIndividualsTest, RepeatStaysBetweenIndividualsAndGoesWhenTheRunEnds) {
  makeDatabase(memory, 3, 0);
  dos::FaultFileSystem files(memory);
  {
    session::Session s(screen, files);
    chooseAll(s);
    EXPECT_EQ(run(s, {"Y", "n"}), Step::End);
    EXPECT_EQ(screen.count("** FINISHED **"), 1);
  }
  EXPECT_EQ(repeatFileLife(files), "wwrwrx");
  EXPECT_FALSE(memory.exists(session::kRepeatFile));

  // The second read-back fails: the run stops there, and the file goes.
  std::uint64_t secondReading = 0;
  for (std::size_t at = 0, readings = 0; at < files.calls().size() && !secondReading; ++at) {
    const dos::CallRecord& call = files.calls()[at];
    if (call.call == dos::Call::OpenText && call.name == session::kRepeatFile && ++readings == 2) secondReading = at + 1;
  }
  ASSERT_NE(secondReading, 0u);
  makeDatabase(memory, 3, 0);
  dos::FaultFileSystem failing(memory);
  failing.failOnce(secondReading);
  session::Session s(screen, failing);
  chooseAll(s);
  EXPECT_EQ(run(s, {"Y"}), Step::RestartWait);
  EXPECT_EQ(failing.injectedFailures(), 1u);
  EXPECT_EQ(repeatFileLife(failing), "wwrwrx");
  EXPECT_FALSE(memory.exists(session::kRepeatFile));
  EXPECT_FALSE(s.repeatFileKept);
  EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to RIN 1 to 2.");
}

// notes2.dat held by another program so that it cannot be written (it lets
// readers in, or no one): the run stops before its first write, says the
// file is in use, and leaves every file as it was.
TEST_F(AllIndividualsTest, ANotesFileAnotherProgramHoldsStopsTheRunBeforeItsFirstWrite) {
  for (auto hold : {dos::MemoryFileSystem::Hold::SharedWithReaders, dos::MemoryFileSystem::Hold::Alone}) {
    makeDatabase(memory, 3, 0);
    memory.setHold("PAF\\NOTES2.DAT", hold);
    const dos::Bytes indiv = memory.bytes("PAF\\INDIV2.DAT"), notes = memory.bytes("PAF\\NOTES2.DAT");
    screen.clear();
    session::Session s(screen, memory);
    chooseAll(s);
    EXPECT_EQ(run(s, {"Y"}), Step::RestartWait);
    EXPECT_EQ(screen.rowTrimmed(19), "         notes2.dat could not be opened: the file is in use by another program.");
    EXPECT_EQ(screen.rowTrimmed(20), "         The run stopped. The text was added to no RIN.");
    EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT"), indiv);
    EXPECT_EQ(memory.bytes("PAF\\NOTES2.DAT"), notes);
    EXPECT_FALSE(memory.exists("PAF\\" + std::string(journal::kUndoFileName)));
    EXPECT_FALSE(memory.exists(session::kRepeatFile));
    EXPECT_EQ(memory.openCount(), 0u);
  }
}

namespace {

// Another copy of the program at work in the same working directory, on
// another database: after the `nth` writing of REPEAT.$$$ (and, `always`,
// after every later one) it writes its own record there, as its carry-over
// would, or removes the file, as its run's end would, before this copy reads
// it back.
class SharedWorkingDirectory : public dos::MemoryFileSystem {
 public:
  enum class Meddling { WritesItsRecord, RemovesIt };
  SharedWorkingDirectory(int nth, bool always, Meddling meddling, std::string otherRecord)
      : nth_(nth), always_(always), meddling_(meddling), otherRecord_(std::move(otherRecord)) {}
  void rewriteFile(const std::string& name, std::string_view content) override {
    MemoryFileSystem::rewriteFile(name, content);
    if (name != session::kRepeatFile) return;
    ++writings_;
    if (writings_ != nth_ && !(always_ && writings_ > nth_)) return;
    if (meddling_ == Meddling::WritesItsRecord) MemoryFileSystem::rewriteFile(name, otherRecord_);
    else MemoryFileSystem::remove(name);
    meddled += 1;
  }
  int meddled = 0;

 private:
  int nth_;
  bool always_;
  Meddling meddling_;
  int writings_ = 0;
  std::string otherRecord_;
};

// The record of another copy's run over all individuals of OTHER\\, at RIN 2.
std::string otherCopysRecord() {
  session::SessionSettings other;
  chooseFiles(other, "OTHER\\", "OTHER.TXT");
  other.importMode = "A";
  other.currentRin = 2;
  other.lastRin = 5;
  return session::repeatRecord(other);
}

}  // namespace

// A second copy in the same working directory writes REPEAT.$$$ (or removes
// it) between this copy's writing and its reading back: this copy takes
// nothing from the other copy's record, writes its own again and reads that
// back, and the run goes on to its end. Only another copy that came between
// at every try stops the run, there. The other database is left as it was
// (its lock is not this run's, nor its note pads), and every pad of this one
// is whole.
TEST_F(AllIndividualsTest, ARecordAnotherCopyWroteInREPEATIsNeverTakenForOurs) {
  using Meddling = SharedWorkingDirectory::Meddling;
  // The first writing is the first pass's trial, which the first carry-over
  // writes over again before it reads.
  for (Meddling meddling : {Meddling::WritesItsRecord, Meddling::RemovesIt})
    for (bool always : {false, true})
      for (int nth = 2; nth <= 4; ++nth) {
        SCOPED_TRACE(std::to_string(nth) + (always ? " and every later writing" : "") +
                     (meddling == Meddling::RemovesIt ? ", removed" : ", written over"));
        SharedWorkingDirectory files(nth, always, meddling, otherCopysRecord());
        makeDatabase(files, 5, 0);
        files.addDirectory("OTHER");
        files.setFile("OTHER\\INDIV2.DAT", files.bytes("PAF\\INDIV2.DAT"));
        files.setFile("OTHER\\NOTES2.DAT", files.bytes("PAF\\NOTES2.DAT"));
        files.setFile("OTHER.TXT", std::string_view("Another copy's text\r\n"));
        const dos::Bytes otherIndiv = files.bytes("OTHER\\INDIV2.DAT"), otherNotes = files.bytes("OTHER\\NOTES2.DAT");
        screen.clear();
        session::Session s(screen, files);
        const Step stoppedAt = runAllOneByOne(s);
        EXPECT_GE(files.meddled, 1);
        EXPECT_EQ(files.bytes("OTHER\\INDIV2.DAT"), otherIndiv);
        EXPECT_EQ(files.bytes("OTHER\\NOTES2.DAT"), otherNotes);
        EXPECT_EQ(paftools::checkNotes(files, "PAF\\"), std::vector<std::string>{});
        EXPECT_NE(s.settings.dataDir, "OTHER\\");
        int padsWithText = 0;
        for (int rin = 1; rin <= 5; ++rin) padsWithText += paftools::readNotePad(files, "PAF\\", rin).lines.empty() ? 0 : 1;
        if (!always) {
          EXPECT_EQ(stoppedAt, Step::End) << screen.dump();
          EXPECT_EQ(padsWithText, 5);
        } else {
          EXPECT_EQ(stoppedAt, Step::RestartWait);
          EXPECT_LT(padsWithText, 5);
          const std::string why = meddling == Meddling::RemovesIt ? "REPEAT.$$$ could not be opened"
                                                                 : "REPEAT.$$$ could not be read: another program wrote over it.";
          EXPECT_NE(screen.dump().find(why), std::string::npos) << screen.dump();
        }
      }
}

namespace {

// The working directory of SharedWorkingDirectory with its lock held by a copy
// that is stopped (Ctrl+Z, a debugger) and never lets go, until `resumeAfter`
// waits for it have begun. A wait is a second try for the lock with no writing
// or removal of REPEAT.$$$ since the first.
class StoppedCopysDirectory : public SharedWorkingDirectory {
 public:
  StoppedCopysDirectory(bool always, std::string otherRecord, int resumeAfter)
      : SharedWorkingDirectory(2, always, Meddling::WritesItsRecord, std::move(otherRecord)), resumeAfter_(resumeAfter) {}
  std::unique_ptr<dos::FileLock> tryLockWorkingDirectory() override {
    if (triedSinceWriting_ == 1) waits += 1;
    triedSinceWriting_ += 1;
    if (waits >= resumeAfter_) return std::make_unique<dos::FileLock>();
    return nullptr;
  }
  void rewriteFile(const std::string& name, std::string_view content) override {
    triedSinceWriting_ = 0;
    SharedWorkingDirectory::rewriteFile(name, content);
  }
  void remove(const std::string& name) override {
    triedSinceWriting_ = 0;
    SharedWorkingDirectory::remove(name);
  }
  int waits = 0;

 private:
  int resumeAfter_;
  int triedSinceWriting_ = 0;
};

}  // namespace

// Another copy stopped while it holds the working directory's lock: a run
// that meets another record in REPEAT.$$$ waits for that copy once, not again
// at every individual nor at every writing again, and so ends in moments: a
// whole run when the other record came once, stopped with the reason when
// another program writes over the file every time.
TEST_F(AllIndividualsTest, ACopyStoppedWhileHoldingTheFolderHoldsARunUpOnlyOnce) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always ? "written over every time" : "written over once");
    StoppedCopysDirectory files(always, otherCopysRecord(), 8);
    makeDatabase(files, 5, 0);
    screen.clear();
    session::Session s(screen, files);
    const Step stoppedAt = runAllOneByOne(s);
    EXPECT_GE(files.meddled, 1);
    // The first pass's trial, the carry-over that met the other record, the run's end.
    EXPECT_LE(files.waits, 3);
    EXPECT_EQ(paftools::checkNotes(files, "PAF\\"), std::vector<std::string>{});
    int padsWithText = 0;
    for (int rin = 1; rin <= 5; ++rin) padsWithText += paftools::readNotePad(files, "PAF\\", rin).lines.empty() ? 0 : 1;
    EXPECT_EQ(padsWithText, always ? 1 : 5);
    EXPECT_EQ(stoppedAt, always ? Step::RestartWait : Step::End) << screen.dump();
  }
}
