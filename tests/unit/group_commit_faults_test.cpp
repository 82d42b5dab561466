// Group commit under power loss: an all-individuals run over a small database
// is cut off after every operation, and every set of the writes not yet
// flushed is lost in turn. Every note pad must be as before or hold the whole
// text, the notes file must be sound (no block in two chains), every batch
// committed before the cut must be whole, and the undo must restore the
// database as it was before the run.
#include <gtest/gtest.h>

#include <algorithm>

#include "database_builder.h"
#include "dos/fault_file_system.h"
#include "fault_loop.h"
#include "journal/undo_restore.h"
#include "note_chains.h"
#include "power_loss.h"
#include "screen_test.h"

namespace {

using session::Step;

const std::vector<std::string> kText = {"Added in the run.", "", "Its second line."};

paftools::Person person(std::vector<std::string> notes) {
  paftools::Person p;
  p.surname = "Smith";
  p.givenName = "Ann";
  p.notes = std::move(notes);
  return p;
}

// RIN 1 and 3 without notes, RIN 2 with a pad that grows into a fresh block,
// RIN 4 with a short pad that the text fits after.
paftools::Database database() {
  paftools::DatabaseBuilder builder;
  builder.add(person({}));
  builder.add(person({std::string(250, 'p')}));
  builder.add(person({}));
  builder.add(person({"Short."}));
  return builder.build();
}

struct BatchRun {
  explicit BatchRun(std::size_t batchIndividuals) {
    memory.addDirectory("PAF");
    paftools::DatabaseBuilder::write(database(), memory, "PAF\\");
    std::string text;
    for (const std::string& line : kText) text += line + "\r\n";
    memory.setFile("NOTES.TXT", text);
    importRun.batchIndividuals = batchIndividuals;
    chooseFiles(s.settings, "PAF\\", "NOTES.TXT");
    s.settings.importMode = "A";
  }
  void run() {
    screen.press({"Y", "N"});
    runUntilWaiting(s, importRun, Step::AllConfirm);
  }

  dos::MemoryFileSystem memory;
  dos::Bytes indivBefore, notesBefore;
  dos::FaultFileSystem faults{memory};
  console::VirtualConsole screen;
  session::Session s{screen, faults};
  append::ImportRun importRun;  // as the program loop owns it
};

std::vector<std::string> padOf(dos::MemoryFileSystem& files, int rin) {
  return paftools::readNotePad(files, "PAF\\", rin).lines;
}

class GroupCommitCrashTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(GroupCommitCrashTest, EveryPadIsAsBeforeOrWholeAfterAPowerLossAnywhere) {
  BatchRun clean(GetParam());
  clean.indivBefore = clean.memory.bytes("PAF\\INDIV2.DAT");
  clean.notesBefore = clean.memory.bytes("PAF\\NOTES2.DAT");
  std::vector<std::vector<std::string>> before, after;
  for (int rin = 1; rin <= 4; ++rin) before.push_back(padOf(clean.memory, rin));
  clean.run();
  for (int rin = 1; rin <= 4; ++rin) after.push_back(padOf(clean.memory, rin));
  for (int rin = 1; rin <= 4; ++rin) ASSERT_NE(before[rin - 1], after[rin - 1]) << rin;
  const std::uint64_t operations = clean.faults.operationCount();

  // The power goes when operation k + 1 is attempted; after the last, never.
  FaultLoop loop = FaultLoop::toTheEnd("power loss", 0, operations - 1);
  int states = 0;
  for (std::uint64_t k = 0; k <= operations; ++k) {
    BatchRun run(GetParam());
    run.faults.crashAfter(k, dos::CrashLoss::none());
    run.run();
    loop.ran(k, run.faults.crashed());
    forEachPowerLoss(run.faults, run.memory, [&](dos::MemoryFileSystem& disk, std::uint64_t lost) {
      ++states;
      SCOPED_TRACE("power lost after " + run.faults.describe(k) + ", lost writes " + std::to_string(lost));
      std::vector<std::string> faults = paftools::checkNotes(disk, "PAF\\");
      EXPECT_TRUE(faults.empty()) << faults.front();
      // Every batch before the latest one begun is whole.
      const std::size_t batchOf = GetParam();
      std::size_t latestBegun = 0;
      for (int rin = 1; rin <= 4; ++rin) {
        std::vector<std::string> pad = padOf(disk, rin);
        EXPECT_TRUE(pad == before[rin - 1] || pad == after[rin - 1]) << "RIN " << rin;
        if (pad == after[rin - 1]) latestBegun = std::max(latestBegun, (rin - 1) / batchOf + 1);
      }
      for (int rin = 1; static_cast<std::size_t>(rin - 1) / batchOf + 1 < latestBegun; ++rin)
        EXPECT_EQ(padOf(disk, rin), after[rin - 1]) << "RIN " << rin << " of an earlier batch";
      // The undo takes the whole run back, byte for byte.
      journal::UndoOutcome undone = journal::undoLastImport(disk, "PAF\\", "later");
      if (undone.status == 0 || latestBegun > 0) {
        EXPECT_EQ(undone.status, 0) << undone.lines.front();
        EXPECT_EQ(disk.bytes("PAF\\INDIV2.DAT"), clean.indivBefore);
        EXPECT_EQ(disk.bytes("PAF\\NOTES2.DAT"), clean.notesBefore);
      }
    });
  }
  EXPECT_GT(states, static_cast<int>(operations));
}

INSTANTIATE_TEST_SUITE_P(GroupCommit, GroupCommitCrashTest, ::testing::Values(1, 2, 4),
                         [](const auto& info) { return "BatchesOf" + std::to_string(info.param); });

}  // namespace
