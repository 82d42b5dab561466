// Nothing lost, whatever fails: every operation of an append is made to fail,
// and the power is cut after every operation, losing any set of the writes
// not yet flushed. The note pads must be as before or wholly appended, and
// the notes file sound.
#include <gtest/gtest.h>

#include "append_fixture.h"
#include "append_oracle.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/fault_file_system.h"
#include "fault_loop.h"
#include "note_chains.h"
#include "power_loss.h"
#include "undo_faults.h"

namespace appendtest {
namespace {

struct FaultScenario {
  std::string name;
  paftools::Database database;
  std::int32_t rin;
  std::vector<std::string> text;
};

void PrintTo(const FaultScenario& scenario, std::ostream* out) { *out << scenario.name; }

std::vector<std::string> textLines(int count, std::size_t width) {
  std::vector<std::string> text;
  for (int i = 0; i < count; ++i) text.push_back(i % 4 == 3 ? "" : std::string(width, static_cast<char>('a' + i % 26)));
  return text;
}

paftools::Person person(std::vector<std::string> notes, std::vector<std::int32_t> blocks = {}) {
  paftools::Person p;
  p.surname = "Smith";
  p.givenName = "Ann";
  p.notes = std::move(notes);
  p.noteBlocks = std::move(blocks);
  return p;
}

std::vector<FaultScenario> scenarios() {
  std::vector<FaultScenario> all;
  auto add = [&](std::string name, std::vector<paftools::Person> people, std::int32_t rin,
                 std::vector<std::string> text) {
    paftools::DatabaseBuilder builder;
    for (auto& p : people) builder.add(std::move(p));
    all.push_back({std::move(name), builder.build(), rin, std::move(text)});
  };
  // RIN 2 has no notes; RIN 1 and 3 have theirs.
  add("NewPadOverThreeBlocks", {person({"One", "Two"}), person({}), person({"Three"})}, 2, textLines(9, 70));
  // RIN 1's pad ends in the first record of block 1; block 2 is RIN 2's.
  add("PadEndingInItsFirstRecordGrows", {person({"Short"}, {1}), person({"Other"}, {2})}, 1, textLines(8, 90));
  // A pad of 150 bytes ends in its second record and takes a short text.
  add("PadEndingInItsSecondRecord", {person({std::string(148, 'p')}, {2}), person({"x"}, {1})}, 1,
      {"one", "", "two"});
  // The highest block is the pad's last, and the header is rewritten.
  add("LastBlockIsTheHighestGrows", {person({"x"}, {1}), person({std::string(300, 'q')}, {2, 3})}, 2,
      textLines(5, 60));
  return all;
}

// One run of the appender over a fault-injecting view of a fresh copy of the database.
struct FaultRun {
  explicit FaultRun(const FaultScenario& scenario) {
    memory.addDirectory(kDataDir);
    paftools::DatabaseBuilder::write(scenario.database, memory, kDataDir);
    memory.setFile(kTextDir + kTextName, lines(scenario.text));
    session::SessionSettings& set = session.settings;
    set.dataDir = kDataDir;
    set.indivFile = kIndiv;
    set.textDir = kTextDir;
    set.textName = kTextName;
    set.textFile = kTextDir + kTextName;
    set.importMode = "S";
    set.currentRin = scenario.rin;
  }
  // True when the run went through. The lock goes afterwards, as the program
  // loop lets it go after an import.
  bool run() {
    bool done = true;
    try {
      append::NoteAppender(session, importRun);
    } catch (const dos::Failure&) {
      done = false;
    }
    importRun.abandon();
    return done;
  }

  dos::MemoryFileSystem memory;
  dos::FaultFileSystem faults{memory};
  console::VirtualConsole screen;
  session::Session session{screen, faults};
  append::ImportRun importRun;  // as the program loop owns it
};

struct Image {
  dos::Bytes indiv, notes;
  bool operator==(const Image&) const = default;
};

Image imageOf(const dos::MemoryFileSystem& files) { return {files.bytes(kIndiv), files.bytes(kNotes)}; }

class AppendFaultTest : public ::testing::TestWithParam<FaultScenario> {
 protected:
  void SetUp() override {
    FaultRun clean(GetParam());
    before_ = imageOf(clean.memory);
    ASSERT_TRUE(clean.run());
    after_ = imageOf(clean.memory);
    operations_ = clean.faults.operationCount();
    ASSERT_NE(before_, after_);
  }

  // Every note pad exactly as before (blocks past the old highestBlock aside,
  // and the header raised or not), or the append done whole; and sound.
  std::string judge(dos::MemoryFileSystem& files, bool headerPutBack) {
    Image now = imageOf(files);
    std::vector<std::string> faults = paftools::checkNotes(files, kDataDir);
    if (!faults.empty()) return "unsound: " + faults.front();
    if (now == after_) return {};
    if (now.indiv != before_.indiv) return "indiv2.dat is neither as before nor as after";
    std::size_t oldEnd = before_.notes.size();
    if (now.notes.size() < oldEnd || !std::equal(before_.notes.begin() + 128, before_.notes.end(), now.notes.begin() + 128))
      return "a block up to the old highestBlock changed";
    auto header = [](const dos::Bytes& b) { return dos::Bytes(b.begin(), b.begin() + 128); };
    if (header(now.notes) != header(before_.notes) && (headerPutBack || header(now.notes) != header(after_.notes)))
      return "the notes header is neither as before nor as after";
    return {};
  }

  Image before_, after_;
  std::uint64_t operations_ = 0;
};

TEST_P(AppendFaultTest, EveryOperationFailingOnceOrForGood) {
  FaultLoop once = FaultLoop::toTheEnd("failing once", 1, operations_);
  FaultLoop forGoodFrom = FaultLoop::toTheEnd("failing for good", 1, operations_);
  for (std::uint64_t k = 1; k <= operations_ + 1; ++k) {
    for (bool forGood : {false, true}) {
      FaultRun run(GetParam());
      if (forGood) run.faults.failFrom(k); else run.faults.failOnce(k);
      run.run();
      (forGood ? forGoodFrom : once).ran(k, run.faults.injectedFailures() > 0);
      // Once only: what was overwritten is put back, the header included.
      std::string verdict = judge(run.memory, !forGood);
      EXPECT_EQ(verdict, "") << (forGood ? "from " : "once at ") << run.faults.describe(k);
      EXPECT_EQ(run.memory.openCount(), 0u);
    }
  }
}

TEST_P(AppendFaultTest, PowerLossAfterEveryOperation) {
  // The power goes when operation k + 1 is attempted; after the last, never.
  FaultLoop loop = FaultLoop::toTheEnd("power loss", 0, operations_ - 1);
  int states = 0;
  for (std::uint64_t k = 0; k <= operations_; ++k) {
    FaultRun run(GetParam());
    run.faults.crashAfter(k, dos::CrashLoss::none());
    run.run();
    loop.ran(k, run.faults.crashed());
    forEachPowerLoss(run.faults, run.memory, [&](dos::MemoryFileSystem& disk, std::uint64_t lost) {
      ++states;
      EXPECT_EQ(judge(disk, false), "") << "power lost after " << run.faults.describe(k) << ", lost writes " << lost;
    });
  }
  EXPECT_GT(states, static_cast<int>(operations_));
}

// The undo after a clean import puts back the files byte for byte, and only once.
TEST_P(AppendFaultTest, UndoPutsTheDatabaseBack) {
  FaultRun run(GetParam());
  ASSERT_TRUE(run.run());
  journal::UndoOutcome undone = journal::undoLastImport(run.memory, kDataDir, "later");
  EXPECT_EQ(undone.status, 0) << undone.lines.back();
  EXPECT_EQ(imageOf(run.memory), before_);
  EXPECT_FALSE(run.memory.exists(kDataDir + journal::kUndoFileName));
  journal::UndoOutcome again = journal::undoLastImport(run.memory, kDataDir, "later still");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(imageOf(run.memory), before_);
}

// A power loss at any moment of the import, its journal included, and then
// the undo: the files are as before the import, whatever the loss took.
TEST_P(AppendFaultTest, UndoAfterAPowerLossAnywhereInTheImport) {
  FaultLoop loop = FaultLoop::toTheEnd("power loss", 0, operations_ - 1);
  for (std::uint64_t k = 0; k <= operations_; ++k) {
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
      FaultRun run(GetParam());
      run.faults.crashAfter(k, seed == 0 ? dos::CrashLoss::all() : dos::CrashLoss::seeded(seed));
      run.run();
      loop.ran(k, run.faults.crashed());
      if (!run.faults.crashed()) run.faults.crashNow(dos::CrashLoss::seeded(seed));
      journal::UndoOutcome undone = journal::undoLastImport(run.memory, kDataDir, "later");
      EXPECT_EQ(imageOf(run.memory), before_) << "power lost after " << run.faults.describe(k) << ": "
                                              << undone.lines.back();
      EXPECT_EQ(paftools::checkNotes(run.memory, kDataDir), std::vector<std::string>{});
    }
  }
}

// The undo itself failing or losing the power at each of its operations:
// every note pad is as before or as after the import, the files are sound,
// and the undo run again finishes the work.
TEST_P(AppendFaultTest, UndoCutOffAnywhereIsFinishedByTheNextUndo) {
  FaultRun clean(GetParam());
  ASSERT_TRUE(clean.run());
  forEachUndoCutOff(
      clean.memory, kDataDir, [](std::uint64_t) { return dos::CrashLoss::none(); },
      [&](dos::MemoryFileSystem& disk, const std::string& where) {
        EXPECT_EQ(judge(disk, false), "") << where;
        journal::UndoOutcome finished = journal::undoLastImport(disk, kDataDir, "later");
        EXPECT_EQ(imageOf(disk), before_) << where << ": " << finished.lines.back();
      });
}

// A record the import wrote and something else changed since: the undo
// refuses, names it, and changes nothing.
TEST_P(AppendFaultTest, UndoRefusedWhenAWrittenRecordChanged) {
  FaultRun run(GetParam());
  ASSERT_TRUE(run.run());
  dos::Bytes notes = run.memory.bytes(kNotes);
  notes[1] = '9';  // the header's count, which every import writes
  run.memory.setFile(kNotes, notes);
  Image changed = imageOf(run.memory);
  journal::UndoOutcome refused = journal::undoLastImport(run.memory, kDataDir, "later");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.lines.at(1).rfind("Not undone: the header of notes2.dat has changed since that import", 0), 0u)
      << refused.lines.at(1);
  EXPECT_EQ(imageOf(run.memory), changed);
  EXPECT_TRUE(run.memory.exists(kDataDir + journal::kUndoFileName));
}

INSTANTIATE_TEST_SUITE_P(Append, AppendFaultTest, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace appendtest
