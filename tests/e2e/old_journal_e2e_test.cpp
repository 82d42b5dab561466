// Imports made by versions 1.0.0 and 1.1.0 and the program of today: the
// journal and log each version wrote (tests/fixtures/import-1.0.0 and
// import-1.1.0) are undone exactly by `notein --undo`; a bit flipped in them,
// or the journal cut, is refused with every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_run.h"

namespace e2e {
namespace old_import {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(__FILE__).parent_path().parent_path() / "fixtures";
const fs::path kFixture = kFixtures / "import-1.0.0";
constexpr std::size_t kRecord = 320;  // one journal record

class OldImportRun : public ProgramRun {
 protected:
  // The database as that import left it, its journal and log beside it, in PAF.
  void SetUp() override {
    fs::create_directories(folder.file("PAF"));
    for (const auto& entry : fs::directory_iterator(fixture() / "after"))
      fs::copy_file(entry.path(), folder.file("PAF/" + entry.path().filename().string()));
    for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"}) {
      std::ifstream in(fixture() / "before" / name, std::ios::binary);
      ASSERT_TRUE(in) << name;
      before[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(databaseFiles("PAF"), before);
  }
  virtual fs::path fixture() const { return kFixture; }
  int undo(std::string* printed) { return runTool(programsUnderTest().notein, {"--undo", "PAF", "--yes"}, folder.path(), printed); }
  void writeJournal(const std::string& bytes) {
    std::ofstream out(folder.file("PAF/NOTEIN.UND"), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // The undo says `lastImport` and leaves the database as it was, sound, without the journal.
  void expectUndoneExactly(const std::string& lastImport) {
    std::string printed;
    EXPECT_EQ(undo(&printed), 0) << printed;
    EXPECT_NE(printed.find(lastImport), std::string::npos) << printed;
    EXPECT_NE(printed.find("Undone: indiv2.dat and notes2.dat are as they were before that import."), std::string::npos)
        << printed;
    EXPECT_EQ(databaseFiles("PAF"), before);
    EXPECT_FALSE(fs::exists(folder.file("PAF/NOTEIN.UND")));
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
  }

  std::map<std::string, std::string> before;
};

TEST_F(OldImportRun, IsUndoneExactly) {
  // Its line in the log that version kept.
  expectUndoneExactly("The last import: 2026-12-25 17:40:00  LETTER.TXT  RIN 1 to 4  lines stored 12 each");
}

TEST_F(OldImportRun, FlippedOrCutIsRefusedChangingNothing) {
  const std::string journal = bytesOf("PAF/NOTEIN.UND");
  ASSERT_EQ(journal.size(), 22 * kRecord);
  struct Case {
    std::string what, bytes, says;
  };
  auto flipped = [&](std::size_t at) {
    std::string bytes = journal;
    bytes[at] ^= 0x10;
    return bytes;
  };
  const std::vector<Case> cases = {
      {"a bit of a fresh block's record", flipped(3 * kRecord + 200), "record 4 does not check"},
      {"a bit of the run's seal", flipped(21 * kRecord + 24), "record 22 does not check"},
      {"cut after the batch's seal", journal.substr(0, 21 * kRecord), "NOTEIN.LOG says that import came to its end"},
  };
  const auto files = databaseFiles("PAF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeJournal(c.bytes);
    std::string printed;
    EXPECT_EQ(undo(&printed), 1) << printed;
    EXPECT_NE(printed.find("Not undone: "), std::string::npos) << printed;
    EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
    EXPECT_EQ(databaseFiles("PAF"), files);
    EXPECT_EQ(bytesOf("PAF/NOTEIN.UND"), c.bytes);
  }
  writeJournal(journal);
  std::string printed;
  EXPECT_EQ(undo(&printed), 0) << printed;
  EXPECT_EQ(databaseFiles("PAF"), before);
}

// Version 1.1.0's journal of an import into one individual whose note pad
// went on into fresh blocks: its start without a number among imports begun
// alike (those bytes were zeros then), its fresh blocks in one B record.
class Import110Run : public OldImportRun {
 protected:
  fs::path fixture() const override { return kFixtures / "import-1.1.0"; }
};

TEST_F(Import110Run, IsUndoneExactly) {
  const std::string journal = bytesOf("PAF/NOTEIN.UND");
  ASSERT_EQ(journal.size(), 6 * kRecord);
  ASSERT_EQ(journal.substr(304, 8), std::string(8, '\0'));  // the start's number, unknown to that version
  expectUndoneExactly("The last import: 2026-12-25 21:00:29  LETTER.TXT  RIN 3  lines stored 12  ");
}

}  // namespace old_import
}  // namespace e2e
