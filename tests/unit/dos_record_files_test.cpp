// Record files taken by groups, read in sequence, and opened or made.
#include <gtest/gtest.h>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "dos/record_files.h"

using namespace dos;

namespace {

Bytes filled(std::size_t length, std::uint8_t fill) { return Bytes(length, fill); }

// Each comparison adds 0 or 1, so the result is how many recorded calls are of this kind.
std::size_t callsOf(const FaultFileSystem& faults, Call call) {
  std::size_t count = 0;
  for (const CallRecord& record : faults.calls()) count += record.call == call;
  return count;
}

// notes2.dat in 4-byte records, taken by blocks of two, through the fault layer.
struct BlockFiles {
  // The members are built in their declared order, not as listed here: memory and faults come
  // first, so opened() can already use both. blocks refers to the record file that notes owns, so
  // notes must outlive it.
  explicit BlockFiles(Bytes content) : notes(opened(std::move(content))), blocks(*notes, 2, "notes2.dat") {}
  std::unique_ptr<RecordFile> opened(Bytes content) {
    memory.setFile("NOTES2.DAT", std::move(content));
    return faults.openRecords("notes2.dat", 4, Access::ReadWrite);
  }
  MemoryFileSystem memory;
  FaultFileSystem faults{memory};
  std::unique_ptr<RecordFile> notes;
  GroupedRecords blocks;
};

}  // namespace

TEST(GroupedRecords, ABlockOfTwoRecordsIsOneReadAndOneWriteOnTheSameFile) {
  BlockFiles files(filled(16, 'h'));
  // The names bind to the members by position, so they must follow the order of declaration in
  // BlockFiles.
  auto& [memory, faults, notes, blocks] = files;
  EXPECT_EQ(blocks.recordLength(), 8u);
  // Blocks count from 1 in 8 bytes: block 3 is bytes 16 to 23, just past the 16 present, and block
  // 4 reads as zeros.
  blocks.write(3, filled(8, 'b'));
  EXPECT_EQ(blocks.read(3), filled(8, 'b'));
  EXPECT_EQ(blocks.read(4), filled(8, 0));
  EXPECT_THROW(blocks.write(1, filled(4, 'x')), Failure);  // half a block is never written
  blocks.close();
  notes->write(1, filled(4, 'r'));  // the file stays open
  notes->close();
  EXPECT_EQ(callsOf(faults, Call::OpenRecords), 1u);
  // One write for block 3 and one for record 1; the refused half block does not reach the file.
  EXPECT_EQ(callsOf(faults, Call::Write), 2u);
  Bytes expected = filled(16, 'h');
  std::fill_n(expected.begin(), 4, 'r');
  expected.resize(24, 'b');
  EXPECT_EQ(memory.bytes("NOTES2.DAT"), expected);
}

// The write is neither flushed nor closed, so a crash may lose it. Mask 0 keeps it and mask 1
// loses it; if the two records were written separately, mask 1 would leave half of each.
TEST(GroupedRecords, APowerLossKeepsOrLosesABlockWriteWhole) {
  BlockFiles files(filled(8, 'o'));
  auto& [memory, faults, notes, blocks] = files;
  blocks.write(1, filled(8, 'n'));
  for (std::uint64_t mask : {0u, 1u}) {
    Bytes image = faults.crashImages(CrashLoss::mask(mask)).at("notes2.dat");
    EXPECT_EQ(image, filled(8, mask ? 'o' : 'n'));
  }
}

// Ten records of two bytes each hold their own number. Runs of four from record 2 cover 2 to 5 and
// 6 to 9, and the third is cut to 10 to 12 by the last record given.
TEST(SequentialRecords, AScanTakesOneReadPerRunAndNeverReadsPastItsLastRecord) {
  MemoryFileSystem memory;
  Bytes content;
  for (std::uint8_t r = 1; r <= 10; ++r) content.insert(content.end(), 2, r);
  memory.setFile("INDIV2.DAT", content);
  FaultFileSystem faults(memory);
  auto indiv = faults.openRecords("indiv2.dat", 2, Access::Read);
  SequentialRecords records(*indiv, 4);
  for (std::int64_t r = 2; r <= 12; ++r) {
    const std::uint8_t* bytes = records.at(r, 12);
    EXPECT_EQ(bytes[0], r <= 10 ? r : 0) << r;  // past the end: zeros
  }
  EXPECT_EQ(callsOf(faults, Call::Read), 3u);
  EXPECT_EQ(faults.calls().back().record, 10);
  EXPECT_EQ(records.at(3, 12)[1], 3);  // going back reads again
}

TEST(OpenOrCreateRecords, OpensAPresentFileOnceAndMakesAMissingOneEmpty) {
  MemoryFileSystem memory;
  memory.setFile("NOTES2.DAT", filled(4, 'h'));
  FaultFileSystem faults(memory);
  openOrCreateRecords(faults, "notes2.dat", 4)->close();
  // A present file is opened without a probe beforehand, which would make the count three.
  EXPECT_EQ(faults.operationCount(), 2u);  // the open and the close
  memory.addDirectory("NEW");
  auto made = openOrCreateRecords(faults, "new\\notes2.dat", 4);
  EXPECT_EQ(made->length(), 0u);
  EXPECT_TRUE(memory.exists("NEW\\NOTES2.DAT"));
}

// A read-only file is present but cannot be opened for writing. It must not be taken for a missing
// one and made anew, which would empty it.
TEST(OpenOrCreateRecords, AFileThatCannotBeOpenedFailsAsItsProbeDoes) {
  MemoryFileSystem memory;
  memory.setFile("NOTES2.DAT", filled(4, 'h'));
  memory.setReadOnly("NOTES2.DAT");
  std::string probed, opened;
  try {
    memory.probeLength("notes2.dat", Access::ReadWrite);
  } catch (const Failure& failure) {
    probed = failure.what();
  }
  try {
    openOrCreateRecords(memory, "notes2.dat", 4);
  } catch (const Failure& failure) {
    opened = failure.what();
  }
  // Without this check, two calls that both succeed would leave two equal empty strings and pass.
  EXPECT_FALSE(opened.empty());
  EXPECT_EQ(opened, probed);
  EXPECT_EQ(memory.bytes("NOTES2.DAT"), filled(4, 'h'));
}
