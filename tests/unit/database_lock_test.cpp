// One writer at a time: an import holds the database lock while it reads and
// writes, a second copy waits on its own screen and goes on by itself.
#include <gtest/gtest.h>

#include "append/database_lock.h"
#include "journal/undo_journal.h"
#include "append_fixture.h"
#include "note_chains.h"
#include "program/program.h"

namespace appendtest {
namespace {

using session::Step;

class DatabaseLockTest : public AppendTest {
 protected:
  void SetUp() override {
    AppendTest::SetUp();
    files.setFile(kIndiv, individualsFile({0, 0, 0}));
    files.setFile(kNotes, notesFile(notesHeader(0), {}));
    setText(lines({"A line"}));
    s.settings.currentRin = 2;
  }
  // The lock as another copy of the program holds it.
  std::unique_ptr<dos::FileLock> otherCopy() { return files.tryLock("c:/paf/INDIV2.DAT"); }
};

TEST_F(DatabaseLockTest, TheWaitingScreen) {
  auto other = otherCopy();
  EXPECT_EQ(runFrom(Step::Append), Step::DatabaseBusy);
  EXPECT_EQ(screen.rowTrimmed(9), "                             *** PLEASE WAIT ***");
  EXPECT_EQ(screen.rowTrimmed(11), "           Another copy of the program is writing to this database.");
  EXPECT_EQ(screen.rowTrimmed(12), "           This import goes on by itself as soon as that copy is done.");
  EXPECT_EQ(screen.rowTrimmed(15), "                   Press <Q> to quit.");
  EXPECT_TRUE(screen.allColour(9, 30, 19, console::Colour::Bright));
  EXPECT_TRUE(screen.bright(15, 27));
  EXPECT_FALSE(screen.bright(15, 26));
  EXPECT_EQ(files.bytes(kIndiv), individualsFile({0, 0, 0}));
}

// The waiting copy reads nothing of the database until the lock is its own,
// then imports as usual on a cleared screen.
TEST_F(DatabaseLockTest, GoesOnByItselfWhenTheLockIsFreed) {
  auto other = otherCopy();
  int polls = 0;
  screen.onIdle([&] {
    EXPECT_EQ(files.bytes(kIndiv), individualsFile({0, 0, 0}));
    if (++polls == 3) other.reset();
  });
  screen.press({"x", "n"});  // keys other than Q do nothing while it waits
  EXPECT_EQ(runFrom(Step::Append), Step::FinishTitled);  // waiting at the finish question
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(indiv(), individualsFile({0, 1, 0}));
  EXPECT_FALSE(files.locked(kIndiv));
}

// The run object: one lock for the whole run, however often it is asked
// for, given up at its end; a run abandoned (a killed process) writes
// nothing; a run through the loop ends with its writes on the disk and the
// lock given up.
TEST_F(DatabaseLockTest, TheRunHoldsOneLockFromItsBeginningToItsEnd) {
  append::ImportRun run;
  ASSERT_TRUE(run.begin(files, kIndiv));
  EXPECT_TRUE(run.begin(files, kIndiv));
  EXPECT_EQ(run.hold(), 1u);
  EXPECT_TRUE(files.locked(kIndiv));
  EXPECT_FALSE(otherCopy());
  run.end(append::runStateOf(s));
  EXPECT_FALSE(files.locked(kIndiv));
  ASSERT_TRUE(run.begin(files, kIndiv));
  EXPECT_EQ(run.hold(), 2u);
  run.abandon();
  EXPECT_FALSE(files.locked(kIndiv));
  EXPECT_EQ(files.bytes(kIndiv), individualsFile({0, 0, 0}));

  s.settings.importMode = "A";
  s.settings.currentRin = 1;
  importRun.batchIndividuals = 1024;
  EXPECT_EQ(runFrom(Step::Append), Step::FinishTitled);  // at the add-another question
  EXPECT_FALSE(files.locked(kIndiv));
  EXPECT_EQ(indiv(), individualsFile({1, 2, 3}));
}

// The run object's undo journal is one run's: begun by its first commit,
// sealed by its finish; the next run of the same loop begins its own.
TEST_F(DatabaseLockTest, EachRunOfTheLoopHasAJournalOfItsOwn) {
  EXPECT_FALSE(importRun.journalBegun());
  EXPECT_EQ(runFrom(Step::Append), Step::FinishTitled);  // at the add-another question
  EXPECT_TRUE(importRun.journalBegun());
  EXPECT_EQ(importRun.journalBatches(), 1u);
  s.settings.currentRin = 3;
  EXPECT_EQ(runFrom(Step::Append), Step::FinishTitled);
  EXPECT_EQ(importRun.journalBatches(), 1u);
  std::optional<journal::JournalContents> journal = journal::readJournal(files, kDataDir);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->damage, "");
  ASSERT_EQ(journal->batches.size(), 1u);
  EXPECT_EQ(journal->batches.front().seal.firstRin, 3);
  ASSERT_TRUE(journal->finalSeal);
  EXPECT_EQ(journal->finalSeal->batches, 1u);
  EXPECT_EQ(indiv(), individualsFile({0, 1, 2}));
}

TEST_F(DatabaseLockTest, QQuits) {
  auto other = otherCopy();
  screen.press("q");
  runFrom(Step::Append);
  EXPECT_NE(screen.dump().find("* TERMINATED *"), std::string::npos);
  EXPECT_EQ(indiv(), individualsFile({0, 0, 0}));
  EXPECT_TRUE(files.locked(kIndiv));  // still the other copy's
}

// Held while the limit screen waits for its key; given up when the import ends.
TEST_F(DatabaseLockTest, HeldThroughTheLimitScreenAndFreedAfter) {
  setText(lines(std::vector<std::string>(705, "x")));
  EXPECT_EQ(runFrom(Step::Append), Step::Append);  // waiting at the limit screen
  EXPECT_TRUE(files.locked(kIndiv));
  EXPECT_EQ(otherCopy(), nullptr);
  screen.press("x");
  EXPECT_EQ(program::advance(s, importRun, Step::Append), Step::FinishTitled);
  EXPECT_FALSE(files.locked(kIndiv));
}

TEST_F(DatabaseLockTest, FreedAfterARefusalAndAfterAFailure) {
  files.setFile(kNotes, notesFile(notesHeader(0), {{1, noteBlock(0, {})}}));
  files.setFile(kIndiv, individualsFile({1, 0, 0}));
  EXPECT_EQ(program::advance(s, importRun, Step::Append), Step::RestartWait);  // the header undercounts
  EXPECT_FALSE(files.locked(kIndiv));
  setText(std::string("A\0B\r\n", 5));
  files.setFile(kNotes, notesFile(notesHeader(1), {{1, noteBlock(0, {})}}));
  EXPECT_EQ(program::advance(s, importRun, Step::Append), Step::RestartWait);  // not ASCII
  EXPECT_FALSE(files.locked(kIndiv));
}

// An all-individuals run holds the lock from its first individual to its end,
// through every carry-over between them.
TEST_F(DatabaseLockTest, HeldForTheWholeAllIndividualsRun) {
  s.settings.importMode = "A";
  s.settings.currentRin = 1;
  Step step = Step::Append;
  std::vector<Step> seen;
  while (step != Step::FinishTitled) {
    step = program::advance(s, importRun, step);
    seen.push_back(step);
    if (step != Step::FinishTitled) {
      EXPECT_TRUE(files.locked(kIndiv)) << seen.size();
    }
  }
  EXPECT_FALSE(files.locked(kIndiv));
  EXPECT_EQ(indiv(), individualsFile({1, 2, 3}));
  EXPECT_TRUE(paftools::checkNotes(files, kDataDir).empty());
}

}  // namespace
}  // namespace appendtest
