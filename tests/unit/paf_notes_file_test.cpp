/*
 * Exercises NotesFile against an in-memory notes2.dat laid out in 256-byte blocks of two 128-byte
 * records. Block 0 keeps the highest block number as text in bytes 1 to 10; a later block starts
 * with a two-byte link, then 254 bytes of text. Tests that write take a copy of the file first and
 * compare the whole file afterwards, so a stray change elsewhere shows up.
 */
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"
#include "paf/notes_file.h"

using namespace paf;

namespace {

struct NotesFixture {
  dos::MemoryFileSystem fs;
  std::unique_ptr<dos::RecordFile> records;
  // Built on *records, which comes from fs; members are destroyed in reverse order, so notes goes
  // before what it uses.
  std::unique_ptr<NotesFile> notes;

  explicit NotesFixture(std::string_view headerField, std::size_t blocks = 4) {
    dos::Bytes file(256 * blocks);
    // Gives neighbouring bytes different values, so a byte that is moved or overwritten is likely
    // to be noticed.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 13 + 5);
    for (std::size_t i = 0; i < 10; ++i) file[1 + i] = i < headerField.size() ? headerField[i] : ' ';
    fs.setFile("notes2.dat", file);
    records = fs.openRecords("notes2.dat", kNotesRecordLength, dos::Access::ReadWrite);
    notes = std::make_unique<NotesFile>(*records);
  }
  dos::Bytes file() const { return fs.bytes("notes2.dat"); }
  std::string field() const {
    dos::Bytes f = file();
    return std::string(f.begin() + 1, f.begin() + 11);
  }
};

}  // namespace

TEST(NotesFile, BlocksAndRecords) {
  struct Case { std::int32_t block; std::int64_t first; };
  // Block n starts at record 2n + 1, so 18 gives 37; 32767 gives 65535, which no longer fits in 16
  // signed bits.
  const Case cases[] = {{0, 1}, {1, 3}, {18, 37}, {32767, 65535}};
  for (const Case& c : cases) {
    EXPECT_EQ(NotesFile::firstRecordOf(c.block), c.first);
    EXPECT_EQ(NotesFile::blockOfFirstRecord(c.first), c.block);
  }
}

TEST(NotesFile, HighestBlockFromTheHeaderText) {
  struct Case { std::string_view field; std::int32_t highest; };
  // Blanks are skipped even between digits, so " 2 5" reads as 25; a field without digits counts
  // as 0.
  const Case cases[] = {{"17        ", 17}, {"          ", 0}, {"none      ", 0}, {"        17", 17}, {" 2 5", 25}};
  for (const Case& c : cases) {
    NotesFixture f(c.field);
    EXPECT_EQ(f.notes->readHighestBlock(), c.highest) << '"' << c.field << '"';
  }
}

TEST(NotesFile, StoreHighestBlock) {
  struct Case { std::string_view before; std::int32_t h; std::string_view after; };
  const Case cases[] = {
      {"17        ", 12, "17        "},  // a lower value leaves the field alone
      {"        17", 17, "17        "},  // the same value is rewritten left-justified
      {"17        ", 18, "18        "},
      {"          ", 1, "1         "},
      {"9         ", 32767, "32767     "},
  };
  for (const Case& c : cases) {
    NotesFixture f(c.before);
    dos::Bytes before = f.file();
    f.notes->storeHighestBlock(c.h);
    dos::Bytes expected = before;
    for (std::size_t i = 0; i < 10; ++i) expected[1 + i] = static_cast<std::uint8_t>(c.after[i]);
    EXPECT_EQ(f.file(), expected) << c.h;  // bytes 0 and 11-127 and every other record kept
  }
}

TEST(NotesFile, StoreHighestBlockWritesRecordOneBackEvenWhenUnchanged) {
  NotesFixture f("17        ");
  // 12 is below 17, so the field would stay as it is; the failure on a read-only file shows that a
  // write is still attempted.
  f.fs.setReadOnly("notes2.dat");
  EXPECT_THROW(f.notes->storeHighestBlock(12), dos::Failure);
}

TEST(NotesFile, LinksReplaceOnlyTheFirstTwoBytes) {
  NotesFixture f("3         ");
  dos::Bytes before = f.file();
  f.notes->writeLink(2, 0x1234);
  dos::Bytes expected = before;
  // Block 2 starts at record 5, offset 4 * 128 = 512, and the link is stored low byte first.
  expected[512] = 0x34;
  expected[513] = 0x12;
  EXPECT_EQ(f.file(), expected);
  EXPECT_EQ(f.notes->readLink(2), 0x1234);
  f.notes->writeLink(3, 0);
  EXPECT_EQ(f.notes->readLink(3), 0);
}

TEST(NotesFile, BlockNumbersOutsideTheirRangeFail) {
  NotesFixture f("3         ");
  dos::Bytes before = f.file();
  // Block 0 holds the header and has no link; 32768 is one past the highest block number.
  for (std::int32_t block : {0, -1, -32768, 32768}) {
    EXPECT_THROW(f.notes->readLink(block), dos::Failure) << block;
    EXPECT_THROW(f.notes->writeLink(block, 0), dos::Failure) << block;
  }
  EXPECT_THROW(f.notes->writeLink(1, 32768), dos::Failure);
  EXPECT_THROW(f.notes->writeLink(1, -1), dos::Failure);
  EXPECT_THROW(f.notes->storeHighestBlock(32768), dos::Failure);
  EXPECT_THROW(f.notes->writeRecord(2, dos::Bytes(128, 0)), dos::Failure);
  EXPECT_THROW(f.notes->readRecord(0), dos::Failure);
  EXPECT_EQ(f.file(), before);
}

TEST(NotesFile, ReadBlockTakesTheLinkAndTheTextOfBothRecords) {
  NotesFixture f("3");
  dos::Bytes file = f.file();
  NoteBlock block = f.notes->readBlock(2);
  // The fill pattern puts 5 and 18 here, so the link is 5 + 18 * 256 = 4613.
  EXPECT_EQ(block.nextBlock, static_cast<std::int16_t>(file[512] | (file[513] << 8)));
  ASSERT_EQ(block.text.size(), 254u);
  EXPECT_EQ(block.text, dos::Bytes(file.begin() + 514, file.begin() + 768));
  EXPECT_THROW(f.notes->readBlock(0), dos::Failure);
  EXPECT_THROW(f.notes->readBlock(-1), dos::Failure);
}
