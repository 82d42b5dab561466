// Whole sessions on the screens, from the opening screen, with a failure at
// every operation in turn (once, or for good as a full disk fails): an
// all-individuals run over several batches, and an import followed by the
// carry-over menu and a second import. Whatever fails, the database is sound,
// every note pad is as before or holds the whole text, REPEAT.$$$ is gone
// after a single failure, and the undo afterwards restores the database as it
// was before the import it takes back, or refuses and changes nothing.
#include <gtest/gtest.h>

#include "database_builder.h"
#include "dos/fault_file_system.h"
#include "fault_loop.h"
#include "journal/undo_restore.h"
#include "note_chains.h"
#include "screen_test.h"

namespace {

using console::keys::Enter;
using session::Step;

struct Scene {
  enum class Way { AllIndividuals, CarryOverMenu };

  explicit Scene(Way way) : way(way) {
    // RIN 1 and 3 without notes, RIN 2 with a pad that grows into a fresh
    // block, RIN 4 with a short pad the text fits after.
    paftools::DatabaseBuilder builder;
    for (std::vector<std::string> notes : {std::vector<std::string>{}, {std::string(250, 'p')}, {}, {"Short."}})
      builder.add({.surname = "Smith", .givenName = "Ann", .notes = notes});
    memory.addDirectory("PAF");
    builder.write(memory, "PAF\\");
    memory.setFile("NOTES.TXT", "Added in the run.\r\n\r\nIts second line.\r\n");
    importRun.batchIndividuals = 2;
  }

  void run() {
    screen.press("c");
    screen.typeLine("PAF");
    screen.typeLine("");
    screen.typeLine("NOTES.TXT");
    screen.press(Enter);
    if (way == Way::AllIndividuals) {
      screen.press({"a", "y", "n"});
    } else {
      screen.press("s");
      screen.typeLine("2");
      screen.press({"y", "y", "1"});
      screen.typeLine("4");
      screen.press({"y", "n"});
    }
    screen.press({"Q", "Q"});  // a failure's route waits for R or Q
    runUntilWaiting(s, importRun, Step::Opening);
  }

  std::vector<std::vector<std::string>> pads() {
    std::vector<std::vector<std::string>> all;
    for (int rin = 1; rin <= 4; ++rin) all.push_back(paftools::readNotePad(memory, "PAF\\", rin).lines);
    return all;
  }
  std::pair<dos::Bytes, dos::Bytes> image() { return {memory.bytes("PAF\\INDIV2.DAT"), memory.bytes("PAF\\NOTES2.DAT")}; }

  Way way;
  dos::MemoryFileSystem memory;
  dos::FaultFileSystem faults{memory};
  console::VirtualConsole screen;
  session::Session s{screen, faults};
  append::ImportRun importRun;
};

class RunStartFaults : public ::testing::TestWithParam<Scene::Way> {};

TEST_P(RunStartFaults, EveryFailureLeavesASoundDatabaseAndAnExactUndo) {
  Scene clean(GetParam());
  const auto before = clean.pads();
  const auto imageBefore = clean.image();
  clean.run();
  const auto after = clean.pads();
  ASSERT_NE(before, after);
  const std::uint64_t operations = clean.faults.operationCount();
  FaultLoop once = FaultLoop::toTheEnd("failing once", 1, operations);
  FaultLoop forGood = FaultLoop::toTheEnd("failing for good", 1, operations);
  for (std::uint64_t k = 1; k <= operations + 1; ++k) {
    for (bool always : {false, true}) {
      Scene scene(GetParam());
      if (always) scene.faults.failFrom(k); else scene.faults.failOnce(k);
      scene.run();
      (always ? forGood : once).ran(k, scene.faults.injectedFailures() > 0);
      const std::string where = (always ? "from " : "once at ") + clean.faults.describe(k);
      std::vector<std::string> unsound = paftools::checkNotes(scene.memory, "PAF\\");
      EXPECT_TRUE(unsound.empty()) << where << ": " << unsound.front();
      const auto pads = scene.pads();
      for (std::size_t i = 0; i < pads.size(); ++i)
        EXPECT_TRUE(pads[i] == before[i] || pads[i] == after[i]) << where << ": RIN " << i + 1;
      if (!always) {
        EXPECT_FALSE(scene.memory.exists(session::kRepeatFile)) << where;
      }
      const auto imageNow = scene.image();
      journal::UndoOutcome undone = journal::undoLastImport(scene.memory, "PAF\\", "later");
      unsound = paftools::checkNotes(scene.memory, "PAF\\");
      EXPECT_TRUE(unsound.empty()) << where << ": after the undo: " << unsound.front();
      if (undone.status != 0) {
        EXPECT_EQ(scene.image(), imageNow) << where << ": " << undone.lines.back();
      } else {
        const auto undonePads = scene.pads();
        for (std::size_t i = 0; i < pads.size(); ++i)
          EXPECT_TRUE(undonePads[i] == before[i] || undonePads[i] == after[i]) << where << ": RIN " << i + 1;
        if (GetParam() == Scene::Way::AllIndividuals) {
          EXPECT_EQ(scene.image().first, imageBefore.first) << where << ": " << undone.lines.back();
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RunStartFaults,
                         ::testing::Values(Scene::Way::AllIndividuals, Scene::Way::CarryOverMenu),
                         [](const auto& info) {
                           return info.param == Scene::Way::AllIndividuals ? std::string("AllIndividuals")
                                                                           : std::string("CarryOverMenu");
                         });

}  // namespace
