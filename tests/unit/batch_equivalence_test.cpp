// A run's batch holds the writes of many imports before one commit: the
// records of every individual in one buffer, the old last blocks of the pads
// in block order rather than RIN order, a list's second text for one RIN over
// the first. Whatever the batch keeps, the bytes on the disk must be those of
// the same imports made one by one, each committed alone, and the undo must
// take the whole run back, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "journal/undo_restore.h"
#include "note_chains.h"
#include "program/command_line_import.h"
#include "screen_test.h"

namespace {

class BatchRandom {
 public:
  explicit BatchRandom(std::uint32_t seed) : engine_(seed) {}
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(engine_); }
  bool chance(int percent) { return upTo(99) < percent; }
  std::string line(int most) {
    if (most == 0) return {};
    std::string text;
    for (int i = upTo(most); i > 0; --i) text.push_back(static_cast<char>('a' + upTo(25)));
    return text;
  }
  // Lines of a note pad or a text: empty ones, short ones, and some that fill
  // a block or run past it.
  std::vector<std::string> lines(int most, int longest = 300) {
    std::vector<std::string> all;
    for (int i = upTo(most); i > 0; --i) all.push_back(line(chance(20) ? longest : std::min(longest, 70)));
    return all;
  }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

// A database whose chains lie in blocks in no order: each pad's blocks, and
// with them its last block, are drawn at random from those in use.
paftools::DatabaseBuilder scatteredDatabase(BatchRandom& random, int individuals) {
  paftools::DatabaseBuilder builder;
  for (int rin = 1; rin <= individuals; ++rin) {
    paftools::Person p;
    p.surname = "Name" + std::to_string(rin);
    p.givenName = "Ann";
    if (random.chance(60)) p.notes = random.lines(8);
    if (!p.notes.empty() && std::all_of(p.notes.begin(), p.notes.end(), [](const std::string& l) { return l.empty(); }))
      p.notes.push_back("x");
    builder.add(p);
  }
  const paftools::Database laidOut = builder.build();
  std::vector<std::int32_t> blocks(static_cast<std::size_t>(laidOut.highestBlock));
  std::iota(blocks.begin(), blocks.end(), 1);
  std::shuffle(blocks.begin(), blocks.end(), random.engine());
  auto next = blocks.begin();
  for (int rin = 1; rin <= individuals; ++rin) {
    const std::size_t count = laidOut.blocksOfRin[static_cast<std::size_t>(rin)].size();
    builder.person(rin).noteBlocks.assign(next, next + static_cast<std::ptrdiff_t>(count));
    next += static_cast<std::ptrdiff_t>(count);
  }
  return builder;
}

std::string textFileOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct BatchDisk {
  BatchDisk(const paftools::DatabaseBuilder& builder, const std::vector<std::string>& texts) {
    memory.addDirectory("PAF");
    builder.write(memory, "PAF\\");
    for (std::size_t i = 0; i < texts.size(); ++i) memory.setFile("T" + std::to_string(i) + ".TXT", texts[i]);
  }
  dos::Bytes file(const char* name) const { return memory.bytes(std::string("PAF\\") + name); }
  int import(program::ImportCall call) {
    call.dataDir = "PAF";
    call.again = call.longLines = call.truncate = true;  // every question answered alike
    std::ostringstream out, err;
    int status = program::runImportCall(call, memory, out, err);
    said = out.str() + err.str();
    return status;
  }
  dos::MemoryFileSystem memory;
  std::string said;
};

program::ImportCall oneRin(int rin, std::size_t text) {
  program::ImportCall call;
  call.target = program::ImportTarget::Rin;
  call.rin = std::to_string(rin);
  call.textFile = "T" + std::to_string(text) + ".TXT";
  return call;
}

TEST(BatchEquivalence, ARunsBatchWritesWhatItsImportsOneByOneWrite) {
  BatchRandom random(20261225);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int individuals = 2 + random.upTo(24);
    const paftools::DatabaseBuilder builder = scatteredDatabase(random, individuals);
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      // The first text without a line the screens would ask about.
      std::vector<std::string> lines = random.lines(random.chance(10) ? 60 : 6, i == 0 ? 80 : 300);
      if (lines.empty()) lines.push_back("A line.");
      texts.push_back(textFileOf(lines));
    }
    // A list of texts, RINs in no order and some more than once.
    std::string list;
    std::vector<std::pair<int, std::size_t>> listed;
    for (int i = random.upTo(8); i >= 0; --i) {
      listed.emplace_back(1 + random.upTo(individuals - 1), static_cast<std::size_t>(random.upTo(2)));
      list += std::to_string(listed.back().first) + "\tT" + std::to_string(listed.back().second) + ".TXT\r\n";
    }
    texts.push_back(list);  // T3.TXT

    BatchDisk all(builder, texts), oneByOne(builder, texts), byList(builder, texts), listOneByOne(builder, texts);
    const dos::Bytes indivBefore = all.file("indiv2.dat"), notesBefore = all.file("notes2.dat");
    program::ImportCall everyone;
    everyone.target = program::ImportTarget::All;
    everyone.textFile = "T0.TXT";
    ASSERT_EQ(all.import(everyone), 0) << all.said;
    ASSERT_NE(all.file("notes2.dat"), notesBefore);
    for (int rin = 1; rin <= individuals; ++rin) ASSERT_EQ(oneByOne.import(oneRin(rin, 0)), 0) << oneByOne.said;
    EXPECT_EQ(all.file("notes2.dat"), oneByOne.file("notes2.dat"));
    EXPECT_EQ(all.file("indiv2.dat"), oneByOne.file("indiv2.dat"));

    // The same run from the screens in batches of a few individuals.
    for (std::size_t batch : {1, 2, 3, 5}) {
      SCOPED_TRACE("batches of " + std::to_string(batch));
      BatchDisk screens(builder, texts);
      console::VirtualConsole screen;
      session::Session s(screen, screens.memory);
      append::ImportRun run;
      run.batchIndividuals = batch;
      chooseFiles(s.settings, "PAF\\", "T0.TXT");
      s.settings.importMode = "A";
      screen.press({"Y", "N"});
      runUntilWaiting(s, run, session::Step::AllConfirm);
      EXPECT_EQ(screens.file("notes2.dat"), oneByOne.file("notes2.dat"));
      EXPECT_EQ(screens.file("indiv2.dat"), oneByOne.file("indiv2.dat"));
      journal::UndoOutcome undone = journal::undoLastImport(screens.memory, "PAF\\", "later");
      EXPECT_EQ(undone.status, 0) << (undone.lines.empty() ? "" : undone.lines.front());
      EXPECT_EQ(screens.file("notes2.dat"), notesBefore);
    }

    program::ImportCall ofList;
    ofList.target = program::ImportTarget::List;
    ofList.listFile = "T3.TXT";
    ASSERT_EQ(byList.import(ofList), 0) << byList.said;
    for (const auto& [rin, text] : listed) ASSERT_EQ(listOneByOne.import(oneRin(rin, text)), 0) << listOneByOne.said;
    EXPECT_EQ(byList.file("notes2.dat"), listOneByOne.file("notes2.dat"));
    EXPECT_EQ(byList.file("indiv2.dat"), listOneByOne.file("indiv2.dat"));

    for (BatchDisk* disk : {&all, &byList}) {
      EXPECT_EQ(paftools::checkNotes(disk->memory, "PAF\\"), std::vector<std::string>{});
      journal::UndoOutcome undone = journal::undoLastImport(disk->memory, "PAF\\", "later");
      EXPECT_EQ(undone.status, 0) << (undone.lines.empty() ? "" : undone.lines.front());
      EXPECT_EQ(disk->file("indiv2.dat"), indivBefore);
      EXPECT_EQ(disk->file("notes2.dat"), notesBefore);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
