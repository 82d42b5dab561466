// Damaged databases from outside, through the real binary: an indiv2.dat of
// millions of records without notes (a sparse or overgrown file) is scanned
// in a few MB, so an import into one RIN goes ahead and a run over all of
// them is refused by the block limit, not by running out of memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "program_run.h"

namespace e2e {
namespace {

// Far below what a scan holding one entry per record needs for the file below.
constexpr std::uint64_t kAddressSpace = 64u << 20;
constexpr std::uintmax_t kOvergrownIndividuals = 92u * 4'000'000u;

// A digest of a file read a piece at a time: the overgrown file is too big
// to hold twice.
std::uint64_t digestOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t digest = 0;
  std::vector<char> piece(1 << 20);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    std::string_view read(piece.data(), static_cast<std::size_t>(in.gcount()));
    digest = digest * 1099511628211ull + std::hash<std::string_view>{}(read);
  }
  return digest;
}

class OvergrownIndividualFile : public ProgramRun {
 protected:
  void SetUp() override {
    // RLIMIT_AS does not fit wine's own reservations of address space.
    if (programsUnderTest().underWine) GTEST_SKIP() << "an address-space limit is a POSIX run's";
    makeDatabase("PAF",
                 "individual 1 Baker / William\n  note A first line.\n"
                 "individual 2 Hughes / Sarah\n"
                 "individual 3 Baker / John\n");
    writeFile("letter.txt", "A letter.\r\nIts second line.\r\n");
    // The three records, then millions of records of zeros: no notes.
    std::filesystem::resize_file(folder.file("PAF/indiv2.dat"), kOvergrownIndividuals);
  }
  std::map<std::string, std::uint64_t> digests() {
    std::map<std::string, std::uint64_t> all;
    for (const char* file : {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"})
      all[file] = digestOf(folder.file(std::string("PAF/") + file));
    return all;
  }
};

TEST_F(OvergrownIndividualFile, AnImportIntoOneRinGoesAheadInAFewMegabytes) {
  Ran ran = runWithoutTerminal(folder.path(), {"--import", "PAF", "letter.txt", "--rin", "2"}, "", kAddressSpace);
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_NE(ran.out.find("added letter.txt to RIN 2: 2 lines stored."), std::string::npos) << ran.out;
  EXPECT_EQ(notesOf("PAF", 2), "\nA letter.\nIts second line.\n");
  EXPECT_EQ(notesOf("PAF", 1), "A first line.\n");
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

TEST_F(OvergrownIndividualFile, ARunOverAllIsRefusedByTheBlockLimitWithNothingWritten) {
  const auto before = digests();
  Ran ran = runWithoutTerminal(folder.path(), {"--import", "PAF", "letter.txt", "--all"}, "", kAddressSpace);
  EXPECT_EQ(ran.status, 1) << ran.out;
  // Every individual but RIN 1 needs a block of its own.
  EXPECT_NE(ran.out.find("refused before its first write: it needs 3999998 note blocks"), std::string::npos)
      << ran.out;
  EXPECT_EQ(digests(), before);
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

// A block no note pad reaches, left over and linking past the end of the
// file (within the header's count), is no damage to an import: the import
// goes ahead, and its undo puts every file back as it was.
class LeftOverBlock : public ProgramRun {};

TEST_F(LeftOverBlock, AnImportOverABlockNoPadReachesIsUndoneExactly) {
  if (programsUnderTest().underWine) GTEST_SKIP() << "the same code, with no platform part, runs natively";
  makeDatabase("PAF",
               "individual 1 Baker / William\n  note A first line.\n"
               "individual 2 Hughes / Sarah\n"
               "damage orphan\n"
               "damage nextblock 2 3\n"
               "damage highestblock 3\n");
  writeFile("letter.txt", "A letter.\r\n");
  std::string report;
  ASSERT_EQ(checkNotes("PAF", &report), 0) << report;
  const auto before = databaseFiles("PAF");
  Ran imported = runWithoutTerminal(folder.path(), {"--import", "PAF", "letter.txt", "--rin", "2"});
  ASSERT_EQ(imported.status, 0) << imported.out;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
  Ran undone = runWithoutTerminal(folder.path(), {"--undo", "PAF", "--yes"});
  EXPECT_EQ(undone.status, 0) << undone.out;
  EXPECT_TRUE(databaseFiles("PAF") == before) << "the undo left the database changed";
}

}  // namespace
}  // namespace e2e
