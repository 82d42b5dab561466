// The first pass of an all-individuals run and the same-text question: what
// would stop the run or add a text twice is found before the first write.
#include <gtest/gtest.h>

#include "journal/import_log.h"
#include "journal/undo_journal.h"
#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "note_chains.h"
#include "screen_test.h"
#include "session/steps.h"

using session::Step;

namespace {

const std::string kDir = "PAF\\";
const std::string kText = "LETTER.TXT";

class FirstPassTest : public ScreenTest {
 protected:
  // Five individuals: RIN 1, 2, 4 with notes, RIN 3 and 5 without.
  paftools::DatabaseBuilder fivePeople() {
    paftools::DatabaseBuilder db;
    for (int rin = 1; rin <= 5; ++rin) {
      paftools::Person p;
      p.surname = "Person" + std::to_string(rin);
      if (rin != 3 && rin != 5) p.notes = {"Notes of " + std::to_string(rin) + "."};
      db.add(p);
    }
    return db;
  }
  void write(const paftools::DatabaseBuilder& db) {
    files.addDirectory("PAF");
    db.write(files, kDir);
    files.setFile(kText, std::string_view("Dear cousin,\r\n\r\nthe letter of 1850.\r\n"));
  }
  void chooseAll() {
    s.settings.dataDir = kDir;
    s.settings.indivFile = kDir + "indiv2.dat";
    s.settings.textName = kText;
    s.settings.textFile = kText;
    s.settings.importMode = "A";
  }
  void chooseOne(double rin) {
    chooseAll();
    s.settings.importMode = "S";
    s.settings.currentRin = rin;
  }
  // From the confirmation, or on from where the last call stopped.
  Step runAll(std::initializer_list<console::Key> keys) {
    screen.press(keys);
    waiting_ = runUntilWaiting(s, importRun, waiting_);
    return waiting_;
  }
  Step waiting_ = Step::AllConfirm;
  // A script that ran out inside the import leaves it half done: after a look
  // at the question, the run starts again from the confirmation.
  void startOver() {
    importRun.abandon();
    s.run = {};
    FullReset(s);
    chooseAll();
    waiting_ = Step::AllConfirm;
    screen.clear();
  }
  dos::Bytes indiv() const { return files.bytes(kDir + "indiv2.dat"); }
  dos::Bytes notes() const { return files.bytes(kDir + "notes2.dat"); }
  std::vector<std::string> padOf(int rin) { return paftools::readNotePad(files, kDir, rin).lines; }
};

// The letter as a pad shows it: an import begins with an empty line.
const std::vector<std::string> kLetter = {"", "Dear cousin,", "", "the letter of 1850."};

std::vector<std::string> with(std::vector<std::string> pad, const std::vector<std::string>& text) {
  pad.insert(pad.end(), text.begin(), text.end());
  return pad;
}

// One looping pad and one linking below 0: the screen names them, S skips
// them and every other pad gets the text, the damage stays as it was.
TEST_F(FirstPassTest, DamagedPadsAreNamedAndSkipped) {
  paftools::DatabaseBuilder db = fivePeople();
  paftools::Database built = db.build();
  db.setNextBlock(built.blocksOfRin[2].front(), static_cast<std::int16_t>(built.blocksOfRin[2].front()));  // a loop
  db.setNextBlock(built.blocksOfRin[4].front(), -2);  // below 0
  write(db);
  std::vector<std::string> damageBefore = paftools::checkNotes(files, kDir);
  chooseAll();
  EXPECT_EQ(runAll({"Y"}), Step::Append);
  EXPECT_EQ(screen.rowTrimmed(4), "         2 note pads in this database are damaged: RIN 2, 4.");
  EXPECT_EQ(screen.rowTrimmed(5), "         paf-notes --check lists them. Nothing has been written.");
  EXPECT_EQ(screen.rowTrimmed(7), "         <S>kip them and add the text to every other RIN, or <Q>uit ?");
  EXPECT_TRUE(screen.bright(7, 11));
  startOver();
  EXPECT_EQ(runAll({"Y", "S", "n"}), Step::End);
  EXPECT_EQ(padOf(1), with({"Notes of 1."}, kLetter));
  EXPECT_EQ(padOf(3), kLetter);
  EXPECT_EQ(padOf(5), kLetter);
  std::vector<std::string> damageAfter = paftools::checkNotes(files, kDir);
  ASSERT_EQ(damageAfter.size(), 2u);
  EXPECT_EQ(damageAfter[0], damageBefore[0]);
  EXPECT_EQ(damageAfter[1].substr(0, 36), damageBefore[1].substr(0, 36));  // the same link, in a longer file
  std::string log = files.text(kDir + "NOTEIN.LOG");
  EXPECT_NE(log.find("  RIN 1 to 5  "), std::string::npos) << log;
  EXPECT_NE(log.find("  skipped RIN 2, 4  finished"), std::string::npos) << log;
}

TEST_F(FirstPassTest, QAtTheDamagedPadsWritesNothing) {
  paftools::DatabaseBuilder db = fivePeople();
  db.setNotesRef(2, -3);
  write(db);
  const dos::Bytes indivBefore = indiv(), notesBefore = notes();
  chooseAll();
  EXPECT_EQ(runAll({"Y", "Q"}), Step::End);
  EXPECT_EQ(screen.text(2, 34, 14), "* TERMINATED *");
  EXPECT_EQ(indiv(), indivBefore);
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_FALSE(files.exists(kDir + journal::kUndoFileName));
  EXPECT_NE(files.text(kDir + "NOTEIN.LOG").find("  RIN 1 to 5  "), std::string::npos);
  EXPECT_NE(files.text(kDir + "NOTEIN.LOG").find("quit before its first write"), std::string::npos);
}

// A run that would pass the last note block is refused before its first
// write, with the blocks it needs and those left.
TEST_F(FirstPassTest, TheBlockLimitIsFoundBeforeTheFirstWrite) {
  paftools::DatabaseBuilder db = fivePeople();
  db.setHighestBlockText("32766");
  write(db);
  const dos::Bytes indivBefore = indiv(), notesBefore = notes();
  chooseAll();
  EXPECT_EQ(runAll({"Y"}), Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(4), "         This run cannot finish: it needs 2 note blocks, and notes2.dat");
  EXPECT_EQ(screen.rowTrimmed(5), "         has 1 left (a notes file holds at most 32767). Nothing was written.");
  EXPECT_EQ(screen.rowTrimmed(7), "                        <R>estart or <Q>uit ?");
  EXPECT_EQ(indiv(), indivBefore);
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_NE(files.text(kDir + "NOTEIN.LOG").find("  RIN 1 to 5  "), std::string::npos);
  EXPECT_NE(files.text(kDir + "NOTEIN.LOG").find("refused before its first write: it needs"), std::string::npos);
}

// A header that counts too few blocks refuses the run before its first write;
// the run never began, so the screen says nothing of where it stopped.
TEST_F(FirstPassTest, AnUndercountingHeaderIsFoundBeforeTheFirstWrite) {
  paftools::DatabaseBuilder db = fivePeople();
  db.setHighestBlockText("1");
  write(db);
  const dos::Bytes indivBefore = indiv(), notesBefore = notes();
  chooseAll();
  EXPECT_EQ(runAll({"Y"}), Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(10), "         The header of notes2.dat is damaged: it counts fewer note blocks");
  EXPECT_EQ(screen.rowTrimmed(11), "         than the note pads use, and a new note would overwrite one of them.");
  EXPECT_EQ(screen.rowTrimmed(13), "         Nothing was written. paf-notes --check shows where.");
  EXPECT_EQ(screen.rowTrimmed(15), "                        <R>estart or <Q>uit ?");
  EXPECT_EQ(screen.rowTrimmed(20), "");
  EXPECT_EQ(screen.rowTrimmed(21), "");
  EXPECT_EQ(indiv(), indivBefore);
  EXPECT_EQ(notes(), notesBefore);
  std::string log = files.text(kDir + "NOTEIN.LOG");
  EXPECT_NE(log.find("  RIN 1 to 5  "), std::string::npos) << log;
  EXPECT_NE(log.find("refused before its first write: the notes header counts too few blocks"), std::string::npos);
}

// Pads that already end with the text: S skips them, A adds it again.
TEST_F(FirstPassTest, PadsEndingWithTheTextAreOfferedToBeSkipped) {
  for (const char* key : {"S", "A"}) {
    SCOPED_TRACE(key);
    files = dos::MemoryFileSystem();
    write(fivePeople());
    chooseOne(4);
    screen.press({"n"});
    runUntilWaiting(s, importRun, Step::Append);  // RIN 4 has the letter once
    ASSERT_EQ(padOf(4), with({"Notes of 4."}, kLetter));
    startOver();
    EXPECT_EQ(runAll({"Y"}), Step::Append);
    EXPECT_EQ(screen.rowTrimmed(4), "         1 individual's notes already end with this text: RIN 4.");
    EXPECT_EQ(screen.rowTrimmed(7), "         <S>kip them, <A>dd it again, or <Q>uit ?");
    startOver();
    EXPECT_EQ(runAll({"Y", key, "n"}), Step::End);
    EXPECT_EQ(padOf(1), with({"Notes of 1."}, kLetter));
    EXPECT_EQ(padOf(4), std::string(key) == "S" ? with({"Notes of 4."}, kLetter)
                                                 : with(with({"Notes of 4."}, kLetter), kLetter));
  }
}

// One individual: the question before the write; N leaves every byte.
TEST_F(FirstPassTest, TheSameTextTwiceToOneIndividualAsksFirst) {
  write(fivePeople());
  chooseOne(2);
  screen.press({"n"});
  runUntilWaiting(s, importRun, Step::Append);
  const dos::Bytes indivBefore = indiv(), notesBefore = notes();
  const std::string undoBefore = files.text(kDir + journal::kUndoFileName);
  FullReset(s);
  chooseOne(2);
  EXPECT_EQ(runUntilWaiting(s, importRun, Step::Append), Step::Append);
  importRun.abandon();
  EXPECT_EQ(screen.rowTrimmed(15), "         RIN 2's notes already end with this text. Add it again ? [Y/N]");
  EXPECT_TRUE(screen.bright(15, 68));
  screen.press({"N"});
  EXPECT_EQ(runUntilWaiting(s, importRun, Step::Append), Step::FinishTitled);  // at the add-another question
  EXPECT_EQ(screen.rowTrimmed(5), "          Nothing was added: the notes already end with this text.");
  EXPECT_EQ(indiv(), indivBefore);
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_EQ(files.text(kDir + journal::kUndoFileName), undoBefore);  // the undo still takes back the first import

  importRun.abandon();
  FullReset(s);
  chooseOne(2);
  screen.press({"Y", "n"});
  EXPECT_EQ(runUntilWaiting(s, importRun, Step::Append), Step::End);
  EXPECT_EQ(padOf(2), with(with({"Notes of 2."}, kLetter), kLetter));
}

// One line for one import: when, which text, which RIN, what was stored and
// dropped, what took a plain form (\u00f8; \u00fc is kept) and what was left out
// (\u674e), the character set, and how it ended.
TEST_F(FirstPassTest, TheLogLineOfAnImport) {
  write(fivePeople());
  std::string text;
  for (int i = 0; i < 706; ++i) text += i == 0 ? "S\xC3\xB8ren M\xC3\xBCller \xE6\x9D\x8E\r\n" : "line\r\n";
  files.setFile(kText, text);
  s.clock = [] { return std::string("2026-12-23 17:05:02"); };
  chooseOne(3);
  screen.press({" ", "n"});
  EXPECT_EQ(runUntilWaiting(s, importRun, Step::Append), Step::End);
  EXPECT_EQ(files.text(kDir + "NOTEIN.LOG"),
            std::string(journal::kNewLogStart) + "2026-12-23 17:05:02  LETTER.TXT  RIN 3  lines stored 704  dropped at the limit 2  plain forms 1  "
            "left out 1  read as UTF-8  skipped none  finished\r\n");
}

}  // namespace
