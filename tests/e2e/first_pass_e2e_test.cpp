// The first pass of every import, through the real program: it runs under the
// lock the import then holds, also when the import waited for another copy,
// and sees the database as that copy left it; a chain past the end of
// notes2.dat refuses every import; the same text twice is asked about for
// every pad; REPEAT.$$$ is tried before the first write. Every refusal leaves
// the four files byte for byte as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "program_run.h"

namespace e2e {
namespace {

constexpr const char* kAnotherCopyWrites = "Another copy of the program is writing to this database.";

// `count` individuals; every fifth has a note of one block (RIN 5 holds
// block 1, RIN 10 block 2, and so on).
std::string peopleDescription(int count) {
  std::string d;
  for (int rin = 1; rin <= count; ++rin) {
    d += "individual " + std::to_string(rin) + " Family / Person\n";
    if (rin % 5 == 0) d += "  note Kept from before.\n";
  }
  return d;
}

std::string littleEndian(int value) {
  return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

class FirstPass : public ProgramRun {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder.file("other")); }

  static void quitAtRestartWait(PtyTerminal& t, int row) {
    ASSERT_TRUE(t.waitForText(row, 25, "<R>estart or <Q>uit ?")) << t.dump();
    t.send("Q");
    ASSERT_TRUE(t.waitForExit()) << t.dump();
  }

  // Copy A holds the lock at its 704-line screen for RIN 25 while copy B,
  // from another folder, starts `bImport` of `bText` and waits; then A goes
  // on and finishes, and B goes on by itself.
  std::unique_ptr<PtyTerminal> waitBehindALongImport(const std::string& bText, const std::string& bImport) {
    writeFile("long.txt", linesOfText(800, "Long"));
    auto a = copyIn("");
    importInto(*a, "long.txt", "25");
    EXPECT_TRUE(a->waitForText(6, 1, "Press any key to continue ")) << a->dump();
    auto b = copyIn("other");
    importInto(*b, bText, bImport);
    EXPECT_TRUE(b->waitForText(11, 12, kAnotherCopyWrites)) << b->dump();
    a->send(" ");
    finishAndQuit(*a);
    return b;
  }

  std::string report(const std::string& dir) {
    std::string printed;
    checkNotes(dir, &printed);
    return printed;
  }
  void expectSound(const std::string& dir) {
    std::string printed;
    EXPECT_EQ(checkNotes(dir, &printed), 0) << printed;
  }
  int notesRefOf(int rin) {
    std::string indiv = bytesOf("PAF/indiv2.dat");
    std::size_t at = 92 * static_cast<std::size_t>(rin) + 90;
    return static_cast<unsigned char>(indiv[at]) | static_cast<unsigned char>(indiv[at + 1]) << 8;
  }
  int blocksInNotesFile() { return static_cast<int>(bytesOf("PAF/notes2.dat").size() / 256); }
};

// A waited run over a damaged pad: the first pass shows it as the other copy
// left the database; Q writes nothing.
TEST_F(FirstPass, AWaitedRunSeesADamagedPad) {
  makeDatabase("PAF", peopleDescription(30) + "damage nextblock 2 2\n");  // RIN 10 loops
  writeFile("short.txt", linesOfText(3, "Short"));
  const std::string damage = report("PAF");
  auto b = waitBehindALongImport("short.txt", "all");
  ASSERT_TRUE(b->waitForText(4, 10, "1 note pad in this database is damaged: RIN 10.")) << b->dump();
  const auto asLeft = databaseFiles("PAF");
  b->send("Q");
  ASSERT_TRUE(b->waitForExit()) << b->dump();
  EXPECT_EQ(databaseFiles("PAF"), asLeft);
  EXPECT_EQ(report("PAF"), damage);  // nothing but the loop
  EXPECT_EQ(notesOf("PAF", 25), "Kept from before.\n" + padOf(704, "Long"));
}

// A waited run over the block limit: it would have fitted before the other
// copy's import; after it, it does not, and nothing is written.
TEST_F(FirstPass, AWaitedRunSeesTheBlockLimitAsTheOtherCopyLeftIt) {
  makeDatabase("PAF", peopleDescription(30) + "damage highestblock 32707\n");
  writeFile("short.txt", linesOfText(1, "Short"));
  auto b = waitBehindALongImport("short.txt", "all");
  ASSERT_TRUE(b->waitForText(4, 10, "This run cannot finish: it needs 24 note blocks, and notes2.dat")) << b->dump();
  const auto asLeft = databaseFiles("PAF");
  quitAtRestartWait(*b, 7);
  EXPECT_EQ(databaseFiles("PAF"), asLeft);
  expectSound("PAF");
  EXPECT_EQ(notesOf("PAF", 1), "");
}

// Two runs of the same text: the one that waited asks about every pad, which
// all end with the text now; S adds it nowhere again.
TEST_F(FirstPass, AWaitedRunOfTheSameTextAsks) {
  makeDatabase("SMALL", "individual 1 A / B\nindividual 2 C / D\nindividual 3 E / F\n");
  writeFile("long.txt", linesOfText(800, "Long"));
  auto a = copyIn("");
  importInto(*a, "long.txt", "all", "SMALL");
  ASSERT_TRUE(a->waitForText(6, 1, "Press any key to continue ", 20s)) << a->dump();
  auto b = copyIn("other");
  importInto(*b, "long.txt", "all", "SMALL");
  ASSERT_TRUE(b->waitForText(11, 12, kAnotherCopyWrites)) << b->dump();
  for (int rin = 1; rin <= 3; ++rin) {
    ASSERT_TRUE(a->waitUntil([&] { return a->rowTrimmed(2).find("RIN # " + std::to_string(rin)) != std::string::npos; }))
        << a->dump();
    a->send(" ");
  }
  finishAndQuit(*a);
  ASSERT_TRUE(b->waitForText(4, 10, "3 individuals' notes already end with this text: RIN 1, 2, 3.")) << b->dump();
  const auto asLeft = databaseFiles("SMALL");
  b->send("S");
  finishAndQuit(*b);
  EXPECT_EQ(databaseFiles("SMALL"), asLeft);
  for (int rin = 1; rin <= 3; ++rin) EXPECT_EQ(notesOf("SMALL", rin), padOf(704, "Long")) << rin;
  std::string printed;
  EXPECT_EQ(checkNotes("SMALL", &printed), 0) << printed;
}

// A notesRef or a nextBlock naming the block just past the end of notes2.dat
// (the one an import would take next): every import is refused before its
// first write, one individual's or all, and the message names the RIN.
struct PastEnd {
  const char* name;
  bool nextBlock;  // else the notesRef
  const char* rin;
};

class LinksPastTheEnd : public FirstPass, public ::testing::WithParamInterface<PastEnd> {};

TEST_P(LinksPastTheEnd, RefuseEveryImport) {
  const PastEnd& c = GetParam();
  makeDatabase("PAF", peopleDescription(12));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  const int pastEnd = blocksInNotesFile();
  if (c.nextBlock) putBytes("PAF/notes2.dat", 256 * static_cast<std::size_t>(notesRefOf(10)), littleEndian(pastEnd));
  else putBytes("PAF/indiv2.dat", 92 * 9 + 90, littleEndian(pastEnd));
  const int damagedRin = c.nextBlock ? 10 : 9;
  std::string damage = report("PAF");
  EXPECT_NE(damage.find("RIN " + std::to_string(damagedRin) + ": "), std::string::npos) << damage;
  const auto before = databaseFiles("PAF");
  auto t = copyIn("");
  importInto(*t, "letter.txt", c.rin);
  ASSERT_TRUE(t->waitForText(15, 25, "<R>estart or <Q>uit ?")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(13), "         Nothing was written. paf-notes --check shows where.");
  EXPECT_EQ(t->rowTrimmed(10), "         The note pad of RIN # " + std::to_string(damagedRin) + "  is damaged:");
  EXPECT_EQ(t->rowTrimmed(11), "         its chain of note blocks links past the end of notes2.dat.");
  quitAtRestartWait(*t, 15);
  EXPECT_EQ(databaseFiles("PAF"), before);
  EXPECT_EQ(report("PAF"), damage);
  EXPECT_NE(bytesOf("PAF/NOTEIN.LOG")
                .find("refused before its first write: the note chain of RIN " + std::to_string(damagedRin) +
                      " names a block past the end of notes2.dat"),
            std::string::npos)
      << bytesOf("PAF/NOTEIN.LOG");
}

INSTANTIATE_TEST_SUITE_P(FirstPass, LinksPastTheEnd,
                         ::testing::Values(PastEnd{"NotesRefOneIndividual", false, "4"},
                                           PastEnd{"NotesRefAll", false, "all"},
                                           PastEnd{"NextBlockOneIndividual", true, "4"},
                                           PastEnd{"NextBlockAll", true, "all"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pad that had no notes before the first import: the second import of the
// same text asks, for one individual and in a run; N and S write nothing.
TEST_F(FirstPass, TheSecondImportIntoAPadThatWasEmptyAsks) {
  makeDatabase("PAF", peopleDescription(6));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  auto first = copyIn("");
  importInto(*first, "letter.txt", "4");
  finishAndQuit(*first);
  const auto once = databaseFiles("PAF");
  auto again = copyIn("");
  importInto(*again, "letter.txt", "4");
  ASSERT_TRUE(again->waitForText(15, 10, "RIN 4's notes already end with this text. Add it again ? [Y/N]"))
      << again->dump();
  again->send("N");
  finishAndQuit(*again);
  EXPECT_EQ(databaseFiles("PAF"), once);

  auto run = copyIn("");
  importInto(*run, "letter.txt", "all");
  ASSERT_TRUE(run->waitForText(4, 10, "1 individual's notes already end with this text: RIN 4.")) << run->dump();
  run->send("A");
  finishAndQuit(*run);
  const auto afterRun = databaseFiles("PAF");
  auto runAgain = copyIn("");
  importInto(*runAgain, "letter.txt", "all");
  // The list wraps within its two rows; the rest of the screen moves down one.
  ASSERT_TRUE(runAgain->waitForText(8, 10, "<S>kip them, <A>dd it again, or <Q>uit ?")) << runAgain->dump();
  EXPECT_EQ(runAgain->rowTrimmed(4), "         6 individuals' notes already end with this text: RIN 1, 2, 3, 4, 5 and");
  EXPECT_EQ(runAgain->rowTrimmed(5), "         1 more.");
  runAgain->send("S");
  finishAndQuit(*runAgain);
  EXPECT_EQ(databaseFiles("PAF"), afterRun);
  EXPECT_EQ(notesOf("PAF", 4), padOf(3, "Letter") + padOf(3, "Letter"));
  EXPECT_EQ(notesOf("PAF", 5), "Kept from before.\n" + padOf(3, "Letter"));
  expectSound("PAF");
}

// REPEAT.$$$ cannot be made in the working directory (a directory of that
// name is there; or the directory is read-only): refused before the first
// write, naming the directory, for one individual and for all.
TEST_F(FirstPass, AnUnmakeableRepeatFileRefusesFirst) {
  makeDatabase("PAF", peopleDescription(6));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  const auto before = databaseFiles("PAF");
  struct Case {
    const char* rin;
    bool readOnly;
  };
  for (Case c : {Case{"2", false}, Case{"all", false}, Case{"2", true}}) {
    SCOPED_TRACE(std::string(c.rin) + (c.readOnly ? " read-only" : " directory"));
    if (c.readOnly && ::geteuid() == 0) continue;  // nothing is read-only to root
    std::filesystem::path blocked = folder.file("other/REPEAT.$$$");
    if (c.readOnly) std::filesystem::permissions(folder.file("other"), std::filesystem::perms::owner_write,
                                                 std::filesystem::perm_options::remove);
    else std::filesystem::create_directories(blocked);
    auto t = copyIn("other");
    importInto(*t, "letter.txt", c.rin);
    ASSERT_TRUE(t->waitForText(15, 25, "<R>estart or <Q>uit ?")) << t->dump();
    EXPECT_EQ(t->rowTrimmed(10), "         REPEAT.$$$ cannot be made and removed in the working directory");
    // The directory's name, or as much of its end as fits.
    std::string named = t->rowTrimmed(11).substr(9);
    if (named.rfind("...", 0) == 0) named.erase(0, 3);
    EXPECT_TRUE(named.size() > 6 && asNamedByPrograms(folder.file("other")).ends_with(named)) << t->dump();
    EXPECT_EQ(t->rowTrimmed(13), "         Nothing was written.");
    quitAtRestartWait(*t, 15);
    EXPECT_EQ(databaseFiles("PAF"), before);
    EXPECT_FALSE(std::filesystem::exists(folder.file("PAF/NOTEIN.UND")));
    std::filesystem::permissions(folder.file("other"), std::filesystem::perms::owner_all);
    std::filesystem::remove_all(blocked);
  }
  expectSound("PAF");
}

}  // namespace
}  // namespace e2e
