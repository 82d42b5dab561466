// Two copies of the program on one database, and damaged databases, in real
// terminals: one writer at a time, no note pad lost, no block in two chains;
// damage refused before the first write with the files byte for byte as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "program_run.h"

namespace e2e {
namespace {

constexpr const char* kBusyLine = "Another copy of the program is writing to this database.";

class TwoCopies : public ProgramRun {
 protected:
  void SetUp() override {
    std::string d;
    for (int rin = 1; rin <= 30; ++rin) {
      d += "individual " + std::to_string(rin) + " Family / Person\n";
      if (rin % 5 == 0) d += "  note Kept from before.\n";
    }
    makeDatabase("PAF", d);
    std::filesystem::create_directories(folder.file("other"));
  }

  void expectSound() {
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
  }

  std::string bytesOf(const std::string& name) {
    std::ifstream in(folder.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Copy A waits on the limit screen of an 800-line text for RIN 25; copy B,
// from another folder, imports 30 lines into RIN 3 meanwhile: B waits, says
// why, and goes on by itself when A is done.
TEST_F(TwoCopies, ASecondCopyWaitsWhileTheFirstWaitsAtTheLineLimit) {
  writeFile("long.txt", linesOfText(800, "Long"));
  writeFile("short.txt", linesOfText(30, "Short"));
  auto a = copyIn("");
  importInto(*a, "long.txt", "25");
  ASSERT_TRUE(a->waitForText(6, 1, "Press any key to continue ")) << a->dump();
  EXPECT_EQ(a->rowTrimmed(2), "You have reached the limit of 704 note lines for RIN # 25");

  auto b = copyIn("other");
  importInto(*b, "short.txt", "3");
  ASSERT_TRUE(b->waitForText(15, 20, "Press <Q> to quit.")) << b->dump();
  EXPECT_EQ(b->text(11, 12, 56), kBusyLine);
  b->send("x");  // any key but Q: it goes on waiting
  b->settle(400ms);
  EXPECT_EQ(b->text(11, 12, 56), kBusyLine);

  a->send(" ");
  finishAndQuit(*a);
  finishAndQuit(*b);
  expectSound();
  EXPECT_EQ(notesOf("PAF", 3), padOf(30, "Short"));
  EXPECT_EQ(notesOf("PAF", 25), "Kept from before.\n" + padOf(704, "Long"));
}

// An all-individuals run holds the database from its first RIN to its last,
// through the limit screen of every individual: a one-individual import
// started meanwhile waits until the whole run is done.
TEST_F(TwoCopies, ASecondCopyWaitsForAWholeAllIndividualsRun) {
  makeDatabase("SMALL", "individual 1 A / B\nindividual 2 C / D\nindividual 3 E / F\n");
  writeFile("long.txt", linesOfText(800, "Long"));
  writeFile("short.txt", linesOfText(30, "Short"));
  auto a = copyIn("");
  importInto(*a, "long.txt", "all", "SMALL");
  ASSERT_TRUE(a->waitForText(6, 1, "Press any key to continue ", 20s)) << a->dump();
  auto b = copyIn("other");
  importInto(*b, "short.txt", "2", "SMALL");
  ASSERT_TRUE(b->waitForText(15, 20, "Press <Q> to quit.")) << b->dump();
  for (int rin = 1; rin <= 3; ++rin) {
    ASSERT_TRUE(a->waitUntil([&] { return a->rowTrimmed(2).find("RIN # " + std::to_string(rin)) != std::string::npos; },
                             20s))
        << a->dump();
    a->settle(100ms);
    EXPECT_EQ(b->text(11, 12, 56), kBusyLine) << "while RIN " << rin << " waits";
    a->send(" ");
  }
  finishAndQuit(*a);
  finishAndQuit(*b);
  std::string report;
  EXPECT_EQ(checkNotes("SMALL", &report), 0) << report;
  for (int rin : {1, 3}) EXPECT_EQ(notesOf("SMALL", rin), padOf(704, "Long")) << rin;
  EXPECT_EQ(notesOf("SMALL", 2), padOf(704, "Long") + padOf(30, "Short"));
}

// Q at the waiting screen quits, and the first copy's import is whole.
TEST_F(TwoCopies, QQuitsTheWaitingCopy) {
  writeFile("long.txt", linesOfText(800, "Long"));
  auto a = copyIn("");
  importInto(*a, "long.txt", "2");
  ASSERT_TRUE(a->waitForText(6, 1, "Press any key to continue ")) << a->dump();
  auto b = copyIn("other");
  importInto(*b, "long.txt", "4");
  ASSERT_TRUE(b->waitForText(15, 20, "Press <Q> to quit.")) << b->dump();
  EXPECT_EQ(b->text(11, 12, 56), kBusyLine);
  b->send("q");
  ASSERT_TRUE(b->waitUntil([&] { return b->dump().find("* TERMINATED *") != std::string::npos; })) << b->dump();
  a->send(" ");
  finishAndQuit(*a);
  expectSound();
  EXPECT_EQ(notesOf("PAF", 4), "");
}

// Two one-individual imports into RIN 7, then two all-individuals runs, each
// pair started together: every pad gets each text whole, in one order or the
// other (each pair has texts of its own, so no pad ends with the text added).
TEST_F(TwoCopies, StartedTogether) {
  struct Pair {
    std::string rin, first, second;
  };
  const Pair pairs[] = {{"7", "Third", "Fourth"}, {"all", "First", "Second"}};
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.rin);
    writeFile(pair.first + ".txt", linesOfText(40, pair.first));
    writeFile(pair.second + ".txt", linesOfText(40, pair.second));
    auto a = copyIn("");
    auto b = copyIn("other");
    for (auto [t, text] : {std::pair{a.get(), pair.first}, std::pair{b.get(), pair.second}})
      t->send("C" + folder.file("PAF") + "/\r" + folder.path() + "/\r" + text + ".txt\r\r");
    for (PtyTerminal* t : {a.get(), b.get()})
      ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
    for (PtyTerminal* t : {a.get(), b.get()}) t->send(pair.rin == "all" ? "A" : "S7\r");
    for (PtyTerminal* t : {a.get(), b.get()}) {
      if (pair.rin == "all") ASSERT_TRUE(t->waitForText(4, 18, "You have just request to add ")) << t->dump();
      else ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
    }
    a->send("Y");
    b->send("Y");
    finishAndQuit(*a);
    finishAndQuit(*b);
    expectSound();
  }
  auto eitherOrder = [](const std::string& one, const std::string& other) {
    return std::vector<std::string>{padOf(40, one) + padOf(40, other), padOf(40, other) + padOf(40, one)};
  };
  for (int rin : {1, 5, 7, 30}) {
    std::string pad = notesOf("PAF", rin);
    std::string kept = rin % 5 == 0 ? "Kept from before.\n" : "";
    std::set<std::string> whole;
    for (const std::string& last : eitherOrder("First", "Second")) {
      if (rin != 7) whole.insert(kept + last);
      else
        for (const std::string& earlier : eitherOrder("Third", "Fourth")) whole.insert(kept + earlier + last);
    }
    EXPECT_TRUE(whole.count(pad)) << "RIN " << rin << ":\n" << pad;
  }
}

// Damage found before the first write: the message, and every file as it was.
struct Damage {
  const char* name;
  const char* plant;
  const char* rin;
  std::string row10, row11;
};

class DamagedDatabase : public ProgramRun, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDatabase, IsRefusedWithTheFilesUntouched) {
  const Damage& c = GetParam();
  std::string d;
  for (int rin = 1; rin <= 25; ++rin) d += "individual " + std::to_string(rin) + " Family / Person\n";
  d += "individual 26 Smith / Ann\n  note A first line.\n  note A second line.\n";
  d += c.plant;
  makeDatabase("PAF", d);
  writeFile("letter.txt", linesOfText(3, "Letter"));
  std::map<std::string, std::string> before;
  for (const char* file : {"indiv2.dat", "notes2.dat", "name2.dat", "marr2.dat"}) {
    std::ifstream in(folder.file(std::string("PAF/") + file), std::ios::binary);
    before[file] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  auto t = startAtOpening();
  t->send(std::string("CPAF\r\rletter.txt\r\rS") + c.rin + "\rY");
  ASSERT_TRUE(t->waitForText(15, 25, "<R>estart or <Q>uit ?")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(10), c.row10);
  EXPECT_EQ(t->rowTrimmed(11), c.row11);
  EXPECT_EQ(t->rowTrimmed(13), "         Nothing was written. paf-notes --check shows where.");
  EXPECT_TRUE(t->bellRang());
  t->send("Q");
  ASSERT_TRUE(t->waitForExit());
  for (const auto& [file, bytes] : before) {
    std::ifstream in(folder.file("PAF/" + file), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << file;
  }
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 1) << report;
}

const std::string kHeader1 = "         The header of notes2.dat is damaged: it counts fewer note blocks";
const std::string kHeader2 = "         than the note pads use, and a new note would overwrite one of them.";
const std::string kPastEnd = "         its chain of note blocks links past the end of notes2.dat.";

INSTANTIATE_TEST_SUITE_P(
    Refusals, DamagedDatabase,
    ::testing::Values(
        // RIN 26's pad holds block 1 of the file, which a header of 0 hands out again.
        Damage{"HeaderOfZero", "damage highestblock 0\n", "2", kHeader1, kHeader2},
        Damage{"HeaderOfZeroIntoThePadItself", "damage highestblock 0\n", "26", kHeader1, kHeader2},
        Damage{"NextBlockPastTheEnd", "damage nextblock 1 30000\n", "26",
               "         The note pad of RIN # 26  is damaged:", kPastEnd},
        Damage{"NotesRefPastTheEnd", "damage notesref 25 32767\n", "25",
               "         The note pad of RIN # 25  is damaged:", kPastEnd}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
