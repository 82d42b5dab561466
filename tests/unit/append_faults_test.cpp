// Nothing lost, whatever fails: every operation of an append is made to fail,
// and the power is cut after every operation, losing any set of the writes
// not yet flushed. The note pads must be as before or wholly appended, and
// the notes file sound.
#include <gtest/gtest.h>

#include <cstdio>

#include "append_fixture.h"
#include "append_oracle.h"
#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/fault_file_system.h"
#include "note_chains.h"
#include "power_loss.h"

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
  // True when the run went through.
  bool run() {
    try {
      append::NoteAppender(session);
      return true;
    } catch (const dos::Failure&) {
      return false;
    }
  }

  dos::MemoryFileSystem memory;
  dos::FaultFileSystem faults{memory};
  console::VirtualConsole screen;
  session::Session session{screen, faults};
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
  int injected = 0;
  for (std::uint64_t k = 1; k <= operations_; ++k) {
    for (bool forGood : {false, true}) {
      FaultRun run(GetParam());
      if (forGood) run.faults.failFrom(k); else run.faults.failOnce(k);
      run.run();
      injected += static_cast<int>(run.faults.injectedFailures() > 0);
      // Once only: what was overwritten is put back, the header included.
      std::string verdict = judge(run.memory, !forGood);
      EXPECT_EQ(verdict, "") << (forGood ? "from " : "once at ") << run.faults.describe(k);
      EXPECT_EQ(run.memory.openCount(), 0u);
    }
  }
  std::printf("[ faults   ] %s: %llu operations, %d failures injected\n", GetParam().name.c_str(),
              static_cast<unsigned long long>(operations_), injected);
}

TEST_P(AppendFaultTest, PowerLossAfterEveryOperation) {
  int crashes = 0, states = 0;
  for (std::uint64_t k = 0; k <= operations_; ++k) {
    FaultRun run(GetParam());
    run.faults.crashAfter(k, dos::CrashLoss::none());
    run.run();
    ++crashes;
    forEachPowerLoss(run.faults, run.memory, [&](dos::MemoryFileSystem& disk, std::uint64_t lost) {
      ++states;
      EXPECT_EQ(judge(disk, false), "") << "power lost after " << run.faults.describe(k) << ", lost writes " << lost;
    });
  }
  std::printf("[ crashes  ] %s: %d crash points, %d disk states after a power loss\n", GetParam().name.c_str(),
              crashes, states);
}

INSTANTIATE_TEST_SUITE_P(Append, AppendFaultTest, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace appendtest
