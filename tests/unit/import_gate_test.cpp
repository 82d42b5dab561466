// The gate before an import's first write: what it finds on its own (no
// screen), and what the program does with it, also when the import waited
// for another copy's lock.
#include <gtest/gtest.h>

#include "append/text_choice.h"
#include "text/text_character_set.h"
#include "append/first_pass.h"
#include "append/import_gate.h"
#include "append/same_text.h"
#include "journal/undo_journal.h"
#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "note_chains.h"
#include "paf/individual_file.h"
#include "screen_test.h"

using session::Step;

namespace {

const std::string kGateDir = "PAF\\";
const std::string kGateText = "LETTER.TXT";

class ImportGateTest : public ScreenTest {
 protected:
  // Six individuals: RIN 2 and 5 with notes (blocks 1 and 2), the others without.
  paftools::DatabaseBuilder sixPeople() {
    paftools::DatabaseBuilder db;
    for (int rin = 1; rin <= 6; ++rin) {
      paftools::Person p;
      p.surname = "Person" + std::to_string(rin);
      if (rin == 2 || rin == 5) p.notes = {"Notes of " + std::to_string(rin) + "."};
      db.add(p);
    }
    return db;
  }
  void write(const paftools::DatabaseBuilder& db, std::string_view text = "Dear cousin,\r\n\r\nthe letter.\r\n") {
    files.addDirectory("PAF");
    db.write(files, kGateDir);
    files.setFile(kGateText, text);
  }
  void choose(const std::string& rin) {
    chooseFiles(s.settings, kGateDir, kGateText);
    s.settings.notesFile = kGateDir + "notes2.dat";
    s.settings.importMode = rin == "all" ? "A" : "S";
    s.settings.currentRin = rin == "all" ? 1 : std::stod(rin);
  }
  append::GateFindings inspect(dos::FileSystem& on) {
    auto indiv = on.openRecords(kGateDir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
    auto notes = on.openRecords(kGateDir + "notes2.dat", paf::kNotesRecordLength, dos::Access::Read);
    auto text = text::readTextFile(on, kGateText, append::textReadingOf(s.textChoice, s.settings.textFile, s.files));
    append::TextTrials trials(*text, s.textChoices.longLines);
    return append::inspectImport(on, s.settings, *indiv, *notes, trials);
  }
  append::GateFindings inspect() { return inspect(files); }
  // An import of the letter into `rin` through the program; `again`: the
  // notes already end with it, and Y adds it again.
  void importOnce(const std::string& rin, bool again = false) {
    choose(rin);
    if (again) screen.press({"y"});
    screen.press({"n"});
    ASSERT_EQ(runFrom(Step::Append), Step::End);
    FullReset(s);
    screen.clear();
  }
  std::map<std::string, dos::Bytes> database() const {
    std::map<std::string, dos::Bytes> four;
    for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"}) four[name] = files.bytes(kGateDir + name);
    return four;
  }
};

// What refuses every import, whichever its RINs: the database's own damage.
struct DamageCase {
  const char* name;
  std::function<void(paftools::DatabaseBuilder&, const paftools::Database&)> plant;
  bool pastEnd, undercounts;
  std::vector<double> damagedInRun;  // the pads a run may skip
};

class GateDamage : public ImportGateTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(GateDamage, IsFoundForOneIndividualAndForAll) {
  const DamageCase& c = GetParam();
  paftools::DatabaseBuilder db = sixPeople();
  c.plant(db, db.build());
  write(db);
  for (std::string rin : {"3", "all"}) {
    SCOPED_TRACE(rin);
    choose(rin);
    append::GateFindings found = inspect();
    EXPECT_EQ(found.linksPastEnd, c.pastEnd ? std::vector<double>{4} : std::vector<double>{});
    EXPECT_EQ(found.headerUndercounts, c.undercounts);
    EXPECT_EQ(found.aboveCount, (c.undercounts ? std::vector<double>{2, 5} : std::vector<double>{}));
    EXPECT_EQ(found.databaseDamaged(), c.pastEnd || c.undercounts);
    EXPECT_EQ(found.damaged, rin == "all" ? c.damagedInRun : std::vector<double>{});
    EXPECT_FALSE(found.repeatFile);
    // All individuals keep it in place for the run's carry-overs.
    EXPECT_EQ(found.repeatFileKept, rin == "all" && !found.databaseDamaged());
    EXPECT_EQ(files.exists(session::kRepeatFile), found.repeatFileKept);
    if (found.repeatFileKept) files.remove(session::kRepeatFile);
  }
}

// The file holds blocks 0 to 2: block 3 is the one an import takes next.
INSTANTIATE_TEST_SUITE_P(
    Gate, GateDamage,
    ::testing::Values(
        DamageCase{"Sound", [](auto&, const auto&) {}, false, false, {}},
        DamageCase{"NotesRefPastTheEnd", [](auto& db, const auto&) { db.setNotesRef(4, 3); }, true, false, {}},
        DamageCase{"NextBlockPastTheEnd",
                   [](auto& db, const auto& built) {
                     db.setNotesRef(4, static_cast<std::int16_t>(built.blocksOfRin[5].front()));
                     db.setNotesRef(5, 0);
                     db.setNextBlock(built.blocksOfRin[5].front(), 3);
                   },
                   true, false, {}},
        DamageCase{"HeaderOfZero", [](auto& db, const auto&) { db.setHighestBlockText("0"); }, false, true, {}},
        DamageCase{"ALoopIsOnlyThatPad",
                   [](auto& db, const auto& built) {
                     db.setNextBlock(built.blocksOfRin[2].front(), static_cast<std::int16_t>(built.blocksOfRin[2].front()));
                   },
                   false, false, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the program: a chain past the end refuses an import into another
// RIN and a whole run, each with the RIN named, and nothing is written.
TEST_F(ImportGateTest, AChainPastTheEndRefusesEveryImport) {
  paftools::DatabaseBuilder db = sixPeople();
  db.setNotesRef(4, 3);
  write(db);
  const auto before = database();
  for (std::string rin : {"3", "all"}) {
    SCOPED_TRACE(rin);
    choose(rin);
    EXPECT_EQ(runFrom(Step::Append), Step::RestartWait);
    EXPECT_EQ(screen.rowTrimmed(10), "         The note pad of RIN # 4  is damaged:");
    EXPECT_EQ(screen.rowTrimmed(11), "         its chain of note blocks links past the end of notes2.dat.");
    EXPECT_EQ(screen.rowTrimmed(13), "         Nothing was written. paf-notes --check shows where.");
    EXPECT_EQ(database(), before);
    EXPECT_FALSE(files.exists(kGateDir + journal::kUndoFileName));
    EXPECT_FALSE(files.locked(kGateDir + "indiv2.dat"));
    FullReset(s);
  }
}

// A header that counts too few blocks names the pads that hold blocks above it.
TEST_F(ImportGateTest, AnUndercountingHeaderNamesThePadsAboveItsCount) {
  paftools::DatabaseBuilder db = sixPeople();
  db.setHighestBlockText("1");
  write(db);
  const auto before = database();
  choose("3");
  EXPECT_EQ(runFrom(Step::Append), Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(10), "         The header of notes2.dat is damaged: it counts fewer note blocks");
  EXPECT_EQ(screen.rowTrimmed(12), "         Note pads with blocks past its count: RIN 5.");
  EXPECT_EQ(database(), before);
}

// Pads this program made for individuals without notes end with the text
// like any other; a pad that only has other notes does not.
TEST_F(ImportGateTest, TheSameTextIsFoundInPadsThatWereEmpty) {
  write(sixPeople());
  importOnce("3");
  importOnce("5");
  for (std::string rin : {"3", "5", "2", "all"}) {
    SCOPED_TRACE(rin);
    choose(rin);
    append::GateFindings found = inspect();
    std::vector<double> expected = rin == "all" ? std::vector<double>{3, 5}
                                   : rin == "2" ? std::vector<double>{}
                                                : std::vector<double>{std::stod(rin)};
    EXPECT_EQ(found.sameText, expected);
  }
}

// A text longer than a block over a pad of many blocks, compared with only
// the last of its blocks at hand: the rest of the chain is read for it.
TEST_F(ImportGateTest, TheSameTextOverSeveralBlocksWithTooFewAtHand) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Line " + std::to_string(i) + " of the letter from the old farm.\r\n";
  write(sixPeople(), text);
  importOnce("2");
  importOnce("2", true);
  choose("2");
  auto indiv = files.openRecords(kGateDir + "indiv2.dat", paf::kIndividualRecordLength, dos::Access::Read);
  auto notes = files.openRecords(kGateDir + "notes2.dat", paf::kNotesRecordLength, dos::Access::Read);
  paf::NotesFile notesFile(*notes);
  paf::PadEnd pad = paf::checkNotePad(notesFile, paf::readIndividual(*indiv, 2).notesRef, notes->length());
  ASSERT_GT(pad.blockCount, 16);
  auto read = text::readTextFile(files, kGateText, append::textReadingOf(s.textChoice, s.settings.textFile, s.files));
  append::TextTrials trials(*read, s.textChoices.longLines);
  std::string_view lines = append::storedLinesOf(trials.forPad(pad).added, true);
  ASSERT_GT(lines.size(), 3 * 254u);
  const std::int32_t last[] = {pad.lastBlock};
  EXPECT_TRUE(append::padEndsWithLines(notesFile, pad, last, lines));
  EXPECT_FALSE(append::padEndsWithLines(notesFile, pad, last, lines.substr(0, lines.size() - 1)));
  EXPECT_EQ(inspect().sameText, std::vector<double>{2});
}

// REPEAT.$$$ cannot be made: refused before the first write, the working
// directory named; nothing is left behind.
TEST_F(ImportGateTest, AnUnmakeableRepeatFileIsFoundFirst) {
  write(sixPeople());
  dos::FaultFileSystem failing(files);
  failing.failEvery(dos::Call::ReplaceFile);
  for (std::string rin : {"3", "all"}) {
    choose(rin);
    append::GateFindings found = inspect(failing);
    ASSERT_TRUE(found.repeatFile);
    EXPECT_TRUE(found.refusedBeforeQuestions());
    EXPECT_EQ(found.repeatFile->name, session::kRepeatFile);
    EXPECT_FALSE(files.exists(session::kRepeatFile));
  }
  const auto before = database();
  session::Session failingSession(screen, failing);
  failingSession.settings = s.settings;
  append::ImportRun failingRun;
  EXPECT_EQ(runUntilWaiting(failingSession, failingRun, Step::Append), Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(10), "         REPEAT.$$$ cannot be made and removed in the working directory");
  EXPECT_EQ(screen.rowTrimmed(13), "         Nothing was written.");
  EXPECT_EQ(database(), before);
  EXPECT_NE(files.text(kGateDir + "NOTEIN.LOG").find("refused before its first write: REPEAT.$$$"), std::string::npos);
}

// An import that waited for the lock passes the gate when it gets the lock,
// over the database as the other holder left it.
TEST_F(ImportGateTest, AWaitedImportPassesTheGateOnceItHasTheLock) {
  write(sixPeople());
  choose("all");
  auto other = files.tryLock(kGateDir + "indiv2.dat");
  ASSERT_TRUE(other);
  EXPECT_EQ(runFrom(Step::Append), Step::DatabaseBusy);
  // Meanwhile the other holder leaves RIN 3's pad linking past the end.
  paftools::DatabaseBuilder damaged = sixPeople();
  damaged.setNotesRef(3, 3);
  damaged.write(files, kGateDir);
  const auto asLeft = database();
  other.reset();
  EXPECT_EQ(runFrom(Step::DatabaseBusy), Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(10), "         The note pad of RIN # 3  is damaged:");
  EXPECT_EQ(database(), asLeft);
}

// A list of RINs stays within its rows and says how many it leaves out.
TEST(RinListRows, WrapWithinTheirRowsAndCountTheRest) {
  std::vector<double> rins;
  for (int i = 0; i < 3627; ++i) rins.push_back(10000 + 7 * i);
  const std::string lead = "3627 individuals' notes already end with this text: ";
  for (std::size_t rows : {2u, 3u}) {
    std::vector<std::string> wrapped = append::rinListRows(lead, rins, ".", 70, rows);
    ASSERT_LE(wrapped.size(), rows);
    std::string joined;
    for (const std::string& row : wrapped) {
      EXPECT_LE(row.size(), 70u) << row;
      joined += (joined.empty() ? "" : " ") + row;
    }
    std::size_t shown = static_cast<std::size_t>(std::count(joined.begin(), joined.end(), ',')) + 1;
    EXPECT_NE(joined.find(" and " + std::to_string(3627 - shown) + " more."), std::string::npos) << joined;
  }
  // Not even one RIN fits beside the lead: only how many.
  EXPECT_EQ(append::rinListRows(lead, rins, ".", 70, 1), std::vector<std::string>{lead + "3627 RINs."});
  EXPECT_EQ(append::rinListRows("Pads: ", {3, 7}, ".", 70, 2), std::vector<std::string>{"Pads: RIN 3, 7."});
  EXPECT_EQ(append::rinListRows("Pads: ", {1, 2, 3, 4, 5, 6, 7}, ".", 70, 1),
            std::vector<std::string>{"Pads: RIN 1, 2, 3, 4, 5 and 2 more."});
}

}  // namespace
