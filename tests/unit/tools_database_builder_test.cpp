/*
 * Builds small databases in memory with DatabaseBuilder and checks the bytes it lays down, both
 * directly and through the readers that use them. A test describes individuals with add, may join
 * two with marry or plant overrides, and then calls build, which turns the description into the
 * images held in a Database. Offsets are worked out from fixed record sizes, with a header first,
 * so individual 1 starts at byte 92 and note block 1 at byte 256. The last test writes the files
 * to a memory file system and reads the note pads back.
 */
#include <gtest/gtest.h>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "note_chains.h"
#include "paf/individual_file.h"
#include "paf/name_file.h"

using namespace paftools;

namespace {

// The range must lie inside bytes, as the iterators are not checked; callers assert the image's
// size first.
dos::Bytes slice(const dos::Bytes& bytes, std::size_t offset, std::size_t length) {
  return dos::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

dos::Bytes bytesOf(std::initializer_list<int> values) {
  dos::Bytes b;
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

}  // namespace

// The byte before a line's text is 1 if an empty line goes before it, and a zero ends the text. So
// A, two empty lines, B and two more become 0 A 0 1 B 0: a run of empty lines shrinks to one, and
// those at the end are dropped.
TEST(DatabaseBuilder, OneBlockNotePadBytes) {
  struct Case { std::vector<std::string> lines; dos::Bytes text; };
  const Case cases[] = {
      {{"", "A", "", "B"}, bytesOf({0x01, 'A', 0x00, 0x01, 'B', 0x00})},
      {{"", "A", "B"}, bytesOf({0x01, 'A', 0x00, 0x00, 'B', 0x00})},
      {{"A", "", "", "B", "", ""}, bytesOf({0x00, 'A', 0x00, 0x01, 'B', 0x00})},
      {{""}, {}},
  };
  for (const Case& c : cases) {
    DatabaseBuilder b;
    b.add({.surname = "Smith", .notes = c.lines});
    Database db = b.build();
    // Even a pad of one empty line gets a block: 256 bytes of header and 256 for block 1.
    ASSERT_EQ(db.notes.size(), 512u);
    dos::Bytes block(256, 0);
    // The first two bytes of a block link to the next one, 0 here because the chain ends; the text
    // follows and the rest stays zero.
    std::copy(c.text.begin(), c.text.end(), block.begin() + 2);
    EXPECT_EQ(slice(db.notes, 256, 256), block);
    EXPECT_EQ(paf::readInt16(db.indiv, 92 + 90), 1);
    EXPECT_EQ(std::string(db.notes.begin() + 1, db.notes.begin() + 11), "1         ");
  }
}

TEST(DatabaseBuilder, IndividualRecordsAndHeader) {
  DatabaseBuilder b;
  // Makes bytes without a meaning stand out: raw[6] and raw[80] below must carry this fill.
  b.uninterpretedFill = 0xA5;
  int john = b.add({.surname = "Smith", .givenName = "John", .secondGivenName = "Henry", .sex = 'M',
                    .birth = packDate(1850, 3, 12), .christening = packDate(1850, 4, 1, Qualifier::About)});
  // The surname in capitals must share Smith's name record, and marriage 2 is not built here, so
  // its number has to be stored as given.
  int mary = b.add({.surname = "SMITH", .givenName = "Mary", .sex = 'F', .parentsMarriage = 2});
  int m = b.marry(john, mary);
  Database db = b.build();
  EXPECT_EQ(std::string(db.indiv.begin() + 1, db.indiv.begin() + 11), " 2        ");
  ASSERT_EQ(db.indiv.size(), 92u * 3);
  paf::IndividualRecord r = paf::decodeIndividual(slice(db.indiv, 92, 92));
  EXPECT_EQ(r.surnameRef, db.nameRef("smith"));
  EXPECT_EQ(r.givenNameRef, db.nameRef("John"));
  EXPECT_EQ(r.secondGivenNameRef, db.nameRef("Henry"));
  EXPECT_EQ(r.sex, 'M');
  EXPECT_EQ(r.birthDate.bytes, packDate(1850, 3, 12).bytes);
  EXPECT_EQ(r.christeningDate.bytes, packDate(1850, 4, 1, Qualifier::About).bytes);
  EXPECT_EQ(r.marriageRef, m);
  EXPECT_EQ(r.notesRef, 0);
  EXPECT_EQ(r.raw[6], 0xA5);
  EXPECT_EQ(r.raw[80], 0xA5);
  paf::IndividualRecord w = paf::decodeIndividual(slice(db.indiv, 184, 92));
  EXPECT_EQ(w.surnameRef, r.surnameRef);  // one record per name word
  EXPECT_EQ(w.marriageRef, m);
  EXPECT_EQ(w.parentsMarriageRef, 2);
  EXPECT_EQ(w.secondGivenNameRef, 0);
  ASSERT_EQ(db.marriages.size(), 28u * 2);
  // Marriage 1 follows the 28-byte header; the husband's RIN comes first, the wife's two bytes
  // later.
  EXPECT_EQ(paf::readInt16(db.marriages, 28), john);
  EXPECT_EQ(paf::readInt16(db.marriages, 30), mary);
}

// The first three bytes read as one number: twelve bits of year, five of month, five of day and
// two of qualifier, high bits first. For 31 December 1991 with After, the year is 7C7 and 01100
// 11111 11 is 67F, hence 7C 76 7F.
TEST(DatabaseBuilder, PackedDates) {
  struct Case { paf::PafDate date; dos::Bytes bytes; };
  const Case cases[] = {
      {packDate(1991, 1, 5), bytesOf({0x7C, 0x70, 0x96, 0x00})},
      {packDate(1991, 12, 31, Qualifier::After), bytesOf({0x7C, 0x76, 0x7F, 0x00})},
      {packDate(1991, 0, 0, Qualifier::Before), bytesOf({0x7C, 0x70, 0x00, 0x00})},
      {packDate(1749, 2, 10, Qualifier::Exact, 1), bytesOf({0x6D, 0x51, 0x2A, 0x01})},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::Bytes(c.date.bytes.begin(), c.date.bytes.end()), c.bytes);
}

TEST(DatabaseBuilder, NameTreeFindsEveryWordOnce) {
  DatabaseBuilder b;
  const char* words[] = {"Smith", "Adams", "Zeller", "NAME", "Name", "Nab", "O'Brien", "de la Cruz", "Mary", "Ann"};
  for (const char* w : words) b.add({.surname = w, .givenName = "Mary"});
  Database db = b.build();
  dos::MemoryFileSystem fs;
  fs.setFile("name2.dat", db.names);
  auto names = fs.openRecords("name2.dat", paf::kNameRecordLength, dos::Access::Read);
  // "NAME" and "Name" share a comparison form: one record, in the left subtree of the root.
  // Smith, Mary, Adams, Zeller, NAME, Nab, O'Brien, de la Cruz, Ann: records 3 to 11.
  EXPECT_EQ(db.nameRefs.size(), 9u);
  // Nine words and the two records before them make eleven of 21 bytes.
  EXPECT_EQ(db.names.size(), 21u * 11);
  for (const char* w : words) {
    std::string key = paf::foldNameCase(w);
    auto record = paf::findNameRecord(*names, key);
    ASSERT_TRUE(record) << w;
    // Records count from 1 and a reference is one lower: Smith is record 3, reference 2.
    EXPECT_EQ(*record, db.nameRef(w) + 1) << w;
    EXPECT_EQ(paf::foldNameCase(paf::readNameText(*names, db.nameRef(w))), key);
  }
  EXPECT_FALSE(paf::findNameRecord(*names, "SMYTHE"));
  EXPECT_EQ(paf::readNameRecord(*names, 2).rightRef, db.nameRef("Smith"));
  EXPECT_EQ(paf::readNameRecord(*names, 2).leftRef, db.nameRef("Mary"));
}

TEST(DatabaseBuilder, LongNotePadsFillEveryBlockButTheLast) {
  DatabaseBuilder b;
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("Line " + std::to_string(i) + " of a long letter home.");
  b.add({.surname = "Smith", .notes = {"first"}});
  b.add({.surname = "Jones", .notes = lines});
  b.add({.surname = "Brown"});
  b.add({.surname = "Green", .notes = {"", "x"}});
  Database db = b.build();
  // Each of the 30 lines takes two bytes besides its text, 950 in all; at 254 text bytes to a
  // block, rounding up gives 4 blocks.
  std::size_t textBytes = packNoteLines(lines).size();
  std::size_t blocks = (textBytes + 253) / 254;
  ASSERT_EQ(db.blocksOfRin[2].size(), blocks);
  EXPECT_EQ(db.blocksOfRin[1], std::vector<std::int32_t>{1});
  EXPECT_EQ(db.blocksOfRin[2].front(), 2);
  // Without notes there is no block, so Green's pad follows straight on Jones's: blocks 2 to 5,
  // then 6.
  EXPECT_TRUE(db.blocksOfRin[3].empty());
  EXPECT_EQ(db.blocksOfRin[4], std::vector<std::int32_t>{static_cast<std::int32_t>(2 + blocks)});
  EXPECT_EQ(db.highestBlock, static_cast<std::int32_t>(2 + blocks));
  EXPECT_EQ(db.notes.size(), 256u * (3 + blocks));
  for (std::size_t k = 0; k + 1 < blocks; ++k)
    EXPECT_EQ(paf::readInt16(db.notes, 256 * (2 + k)), static_cast<std::int16_t>(3 + k));
  EXPECT_EQ(paf::readInt16(db.notes, 256 * (1 + blocks)), 0);
}

TEST(DatabaseBuilder, NamedBlocksInterleaveChainsAndOverridesApplyLast) {
  DatabaseBuilder b;
  // 20 lines of 42 stored bytes make 840, which fill the four blocks named below.
  std::vector<std::string> lines(20, std::string(40, 'a'));
  b.add({.surname = "Smith", .notes = lines, .noteBlocks = {1, 3, 5, 7}});
  b.add({.surname = "Jones", .notes = {"short"}});
  b.setHighestRinText("junk");
  b.setNotesRef(1, -4);
  b.addOrphanBlock(dos::Bytes(256, 0x41));
  Database db = b.build();
  // Block 2 is the lowest that Smith's list leaves free.
  EXPECT_EQ(db.blocksOfRin[2], std::vector<std::int32_t>{2});
  EXPECT_EQ(db.highestBlock, 7);
  EXPECT_EQ(paf::readInt16(db.notes, 256 * 3), 5);
  // The header, blocks 1 to 7, and the orphan as block 8, which highestBlock does not count.
  EXPECT_EQ(db.notes.size(), 256u * 9);
  EXPECT_EQ(db.notes[256 * 8 + 10], 0x41);
  EXPECT_EQ(std::string(db.indiv.begin() + 1, db.indiv.begin() + 11), "junk      ");
  EXPECT_EQ(paf::readInt16(db.indiv, 92 + 90), -4);
}

TEST(DatabaseBuilder, WritesTheFourFilesAndReadsNotePadsBack) {
  const std::vector<std::vector<std::string>> pads = {
      {"Dear John,", "", "We arrived safely.", "", "", "Love, Mary", ""},
      {"", "starts after an empty line"},
      {std::string(300, 'x'), "after a line longer than a block", std::string(1, '\x7f')},
      {""},
  };
  DatabaseBuilder b;
  for (const auto& pad : pads) b.add({.surname = "Smith", .notes = pad});
  b.add({.surname = "Nobody"});
  dos::MemoryFileSystem fs;
  fs.addDirectory("PAF");
  b.write(fs, "PAF\\");
  // Building again from the same builder must give the bytes that were written.
  EXPECT_EQ(fs.bytes("PAF\\indiv2.dat"), b.build().indiv);
  const std::vector<std::vector<std::string>> shown = {
      {"Dear John,", "", "We arrived safely.", "", "Love, Mary"},
      {"", "starts after an empty line"},
      pads[2],
      {},
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    NotePad pad = readNotePad(fs, "PAF\\", static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(pad.lines, shown[i]) << "RIN " << i + 1;
    EXPECT_FALSE(pad.fault);
  }
  // RIN 5 has no notes, which is no fault; RIN 6 lies past the last record.
  EXPECT_TRUE(readNotePad(fs, "PAF\\", 5).lines.empty());
  EXPECT_TRUE(readNotePad(fs, "PAF\\", 6).fault);
  EXPECT_TRUE(checkNotes(fs, "PAF\\").empty());
  // The writer and the readers must have closed every file they opened.
  EXPECT_EQ(fs.openCount(), 0u);
}
