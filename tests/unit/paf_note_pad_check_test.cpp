// Where each note pad ends and what damage it has, read before any write.
#include <gtest/gtest.h>

#include "append_fixture.h"
#include "dos/fault_file_system.h"
#include "paf/individual_file.h"
#include "paf/note_pad_check.h"

namespace appendtest {
namespace {

using paf::PadDamage;

class NotePadScanTest : public ::testing::Test {
 protected:
  dos::MemoryFileSystem files;

  paf::NotePadScan scan(dos::FileSystem& on) {
    auto indiv = on.openRecords(kIndiv, paf::kIndividualRecordLength, dos::Access::Read);
    auto records = on.openRecords(kNotes, paf::kNotesRecordLength, dos::Access::Read);
    paf::NotesFile notes(*records);
    return paf::scanNotePads(*indiv, notes);
  }
  paf::NotePadScan scan() { return scan(files); }
  void put(const std::vector<std::int16_t>& notesRefs, const dos::Bytes& header, const Blocks& blocks) {
    files.setFile(kIndiv, individualsFile(notesRefs));
    files.setFile(kNotes, notesFile(header, blocks));
  }
};

TEST_F(NotePadScanTest, SoundPadsEndWhereTheirChainsEnd) {
  put({0, 1, 3}, notesHeader(4),
      {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(0, storedText({"bb"}))},
       {3, noteBlock(0, dos::Bytes(200, 'c'))}, {4, noteBlock(0, {})}});
  paf::NotePadScan found = scan();
  EXPECT_EQ(found.lastRin, 3);
  EXPECT_EQ(found.highestBlock, 4);
  EXPECT_EQ(found.highestHeld, 3);
  EXPECT_FALSE(found.headerUndercounts());
  EXPECT_EQ(found.damagedPads, 0);
  EXPECT_FALSE(found.pad(1).hasNotes());
  EXPECT_EQ(found.pad(2).lastBlock, 2);
  EXPECT_EQ(found.pad(2).blockCount, 2);
  EXPECT_EQ(found.pad(2).lastBlockUsed, 3);  // 01 'b' 'b', then the end byte 00
  EXPECT_EQ(found.pad(3).lastBlock, 3);
  EXPECT_EQ(found.pad(3).lastBlockUsed, 200);
}

struct DamageCase {
  std::string name;
  std::vector<std::int16_t> notesRefs;
  std::string header;
  Blocks blocks;
  std::int64_t rin;
  PadDamage damage;
  std::int32_t damagedBlock, badLink;
  bool undercounts = false;
};

std::vector<DamageCase> damageCases() {
  dos::Bytes full(254, 'a');
  return {
      {"NegativeNotesRef", {-2}, "1", {{1, noteBlock(0, full)}}, 1, PadDamage::NegativeLink, 0, -2},
      {"NegativeLink", {1}, "1", {{1, noteBlock(-7, full)}}, 1, PadDamage::NegativeLink, 1, -7},
      {"NotesRefPastTheEnd", {32767}, "1", {{1, noteBlock(0, full)}}, 1, PadDamage::PastEnd, 0, 32767},
      {"LinkPastTheEnd", {1}, "2", {{1, noteBlock(30000, full)}, {2, noteBlock(0, full)}}, 1, PadDamage::PastEnd, 1,
       30000},
      {"LoopBackToTheStart", {2}, "3", {{2, noteBlock(3, full)}, {3, noteBlock(2, full)}}, 1, PadDamage::Loop, 3, 2},
      // Both pads of a shared block are damaged: a write to one changes the other.
      {"LaterPadRunsIntoAnEarlierOne", {1, 2}, "2", {{1, noteBlock(0, full)}, {2, noteBlock(1, full)}}, 2,
       PadDamage::SharedBlock, 2, 1},
      {"EarlierPadIsRunInto", {1, 2}, "2", {{1, noteBlock(0, full)}, {2, noteBlock(1, full)}}, 1,
       PadDamage::SharedBlock, 0, 1},
      // The pads are sound, but the header does not count what they hold.
      {"HeaderWithoutDigits", {1}, "", {{1, noteBlock(0, full)}}, 1, PadDamage::None, 0, 0, true},
      {"HeaderOneShort", {0, 1}, "1", {{1, noteBlock(2, full)}, {2, noteBlock(0, full)}}, 2, PadDamage::None, 0, 0,
       true},
  };
}

class PadDamageTest : public NotePadScanTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PadDamageTest, IsFoundAndPlaced) {
  const DamageCase& c = GetParam();
  put(c.notesRefs, notesHeader(c.header), c.blocks);
  paf::NotePadScan found = scan();
  const paf::PadEnd& pad = found.pad(c.rin);
  EXPECT_EQ(pad.damage, c.damage);
  EXPECT_EQ(pad.badLink, c.badLink);
  EXPECT_EQ(pad.damagedBlock, c.damagedBlock);
  EXPECT_EQ(found.headerUndercounts(), c.undercounts);
}

INSTANTIATE_TEST_SUITE_P(NotePads, PadDamageTest, ::testing::ValuesIn(damageCases()),
                         [](const auto& info) { return info.param.name; });

// Found by fuzzing: a header below 0 over a database without notes counts no
// block a chain holds, so it undercounts nothing.
TEST_F(NotePadScanTest, ANegativeHeaderWithoutNotesUndercountsNothing) {
  put({0, 0}, notesHeader("-11111"), {});
  EXPECT_FALSE(scan().headerUndercounts());
  put({1}, notesHeader("-1"), {{1, noteBlock(0, {})}});
  EXPECT_TRUE(scan().headerUndercounts());
}

// One pad's own check sees the same damage as the scan, but no other pad.
TEST_F(NotePadScanTest, OnePadsCheckFollowsOnlyItsChain) {
  put({1}, notesHeader(2), {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(1, dos::Bytes(254, 'b'))}});
  auto records = files.openRecords(kNotes, paf::kNotesRecordLength, dos::Access::Read);
  paf::NotesFile notes(*records);
  paf::PadEnd pad = paf::checkNotePad(notes, 1, records->length());
  EXPECT_EQ(pad.damage, PadDamage::Loop);
  EXPECT_EQ(pad.blockCount, 2);
  EXPECT_EQ(paf::checkNotePad(notes, 0, records->length()).hasNotes(), false);
}

// A block lies in the file only when all 256 bytes of it do.
TEST_F(NotePadScanTest, AHalfBlockAtTheEndIsPastTheEnd) {
  dos::Bytes notes = notesFile(notesHeader(2), {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(0, {})}});
  notes.resize(notes.size() - 128);
  files.setFile(kIndiv, individualsFile({1}));
  files.setFile(kNotes, notes);
  EXPECT_EQ(scan().pad(1).damage, PadDamage::PastEnd);
  EXPECT_EQ(paf::blocksInFile(767), 2);
  EXPECT_EQ(paf::blocksInFile(768), 3);
}

// One pass: every individual once, every block's first record once, the last
// block's second record once, even where chains merge and loop.
TEST_F(NotePadScanTest, ReadsEveryRecordAtMostOnce) {
  put({1, 2, 1, 4}, notesHeader(5),
      {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(3, dos::Bytes(254, 'b'))},
       {3, noteBlock(0, dos::Bytes(10, 'c'))}, {4, noteBlock(5, dos::Bytes(254, 'd'))},
       {5, noteBlock(4, dos::Bytes(254, 'e'))}});
  dos::FaultFileSystem counted(files);
  paf::NotePadScan found = scan(counted);
  EXPECT_EQ(found.damagedPads, 4);  // RIN 1, 2, 3 share blocks; RIN 4 loops
  std::map<std::pair<std::string, std::int64_t>, int> reads;
  for (const dos::CallRecord& call : counted.calls())
    if (call.call == dos::Call::Read) ++reads[{call.name, call.record}];
  for (const auto& [read, count] : reads) EXPECT_LE(count, read.second == 1 ? 2 : 1) << read.first << " " << read.second;
}

}  // namespace
}  // namespace appendtest
