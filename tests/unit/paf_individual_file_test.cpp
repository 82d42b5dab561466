/*
 * Covers the numbers and records behind indiv2.dat: parsing decimal text, rounding, counting
 * individuals, and reading and writing 92-byte records. Record 1 is the header, so RIN n lives in
 * record n + 1, at offset n * 92. RINs are doubles here and may carry a fraction, which is why the
 * rounding rule decides which record is read. The write tests compare the whole file, so a stray
 * byte anywhere shows up.
 */
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"
#include "paf/decimal_text.h"

#include <cmath>
#include "paf/individual_file.h"

using namespace paf;

namespace {

// The text starts at byte 1; byte 0 and everything after the text stay zero. The field must fit in
// the record less that first byte.
dos::Bytes headerWith(std::string_view field) {
  dos::Bytes header(kIndividualRecordLength, 0);
  for (std::size_t i = 0; i < field.size(); ++i) header[1 + i] = static_cast<std::uint8_t>(field[i]);
  return header;
}

// A file whose every byte tells its own offset, so misplaced reads and writes show.
dos::Bytes patterned(std::size_t length) {
  // The values repeat every 256 bytes, so two 92-byte records look alike only when their numbers
  // differ by a multiple of 64.
  dos::Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

}  // namespace

TEST(DecimalText, ReadsAsTheDosProgramDid) {
  struct Case { std::string_view text; double value; };
  // Blanks are skipped wherever they stand, even between digits or after the sign, and reading
  // stops at the first character that does not fit: "12x4" gives 12 and "1.2.3" gives 1.2. Text
  // without a usable number gives 0. The value 9007199254740993 is 2^53 + 1, which a double cannot
  // hold, so it becomes 2^53.
  const Case cases[] = {
      {" 1234     ", 1234}, {"          ", 0}, {"", 0}, {"1 2 3", 123}, {"17        ", 17},
      {"        17", 17},   {"25.5", 25.5},    {"-3", -3}, {" - 4", -4},  {"12x4", 12},
      {"abc", 0},         {"1.2.3", 1.2},    {"+7", 7},  {".5", 0.5},   {"--1", 0},
      // Whole numbers of many digits, and signs and points after digits.
      {"999999999999999", 999999999999999}, {"9007199254740993", 9007199254740992.0},
      {"0000000000000000012", 12},          {"12-3", 12},    {"1 2.5", 12.5},  {"7+", 7},
      {std::string_view("3\0" "9", 3), 3},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalValue(c.text), c.value) << '"' << c.text << '"';
}

// Numbers too large or too small for a double read as infinite or as zero,
// never as an exception: a typed RIN or a header field of any length.
TEST(DecimalText, NumbersPastADoubleNeverThrow) {
  std::string huge = std::string(400, '9');
  std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(decimalValue(huge), HUGE_VAL);
  EXPECT_EQ(decimalValue("-" + huge), -HUGE_VAL);
  EXPECT_EQ(decimalValue(tiny), 0);
  // Leading zeros do not count towards the size, so 405 of them still leave 7.25, whereas 400
  // nines overflow to infinity.
  EXPECT_EQ(decimalValue("00000" + std::string(400, '0') + "7.25"), 7.25);
  EXPECT_EQ(decimalValue("1" + std::string(308, '0')), 1e308);
  // Infinity is capped at 9 * 10^18, which still fits a 64-bit integer, so the result can be used
  // as a whole number.
  EXPECT_EQ(roundHalfEven(decimalValue(huge)), 9000000000000000000);
}

// Exact halves go to the even neighbour, so 1.5 and 2.5 both become 2; anything off the half goes
// to the nearest whole number.
TEST(DecimalText, RoundsHalfToEven) {
  struct Case { double value; std::int64_t whole; };
  const Case cases[] = {{1.5, 2}, {2.5, 2}, {3.5, 4}, {2.4999, 2}, {2.5001, 3},
                        {-0.5, 0}, {-1.5, -2}, {26, 26}, {1e30, 9000000000000000000}};
  for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.whole) << c.value;
}

TEST(IndividualFile, HighestRinFromTheHeaderText) {
  struct Case { std::string_view field; double rin; };
  const Case cases[] = {{" 1234     ", 1234}, {"          ", 0}, {"x12       ", 0}, {"7         ", 7}};
  for (const Case& c : cases) {
    dos::MemoryFileSystem fs;
    fs.setFile("indiv2.dat", headerWith(c.field));
    auto indiv = fs.openRecords("indiv2.dat", kIndividualRecordLength, dos::Access::Read);
    EXPECT_EQ(readHighestRin(*indiv), c.rin) << '"' << c.field << '"';
  }
}

TEST(IndividualFile, CountFromLengthKeepsTheFraction) {
  struct Case { std::size_t length; double count; };
  // The count is length / 92 less one for the header: 9338 / 92 - 1 = 100.5. A file holding just
  // the header gives 0.
  const Case cases[] = {{92 * 101, 100}, {92 * 101 + 46, 100.5}, {92, 0}};
  for (const Case& c : cases) {
    dos::MemoryFileSystem fs;
    fs.setFile("indiv2.dat", dos::Bytes(c.length, 0));
    auto indiv = fs.openRecords("indiv2.dat", kIndividualRecordLength, dos::Access::Read);
    EXPECT_EQ(individualCountFromLength(indiv->length()), c.count);
  }
}

// Rounding is applied to the record number, RIN + 1, and not to the RIN. RIN 0.4 becomes 1.4, then
// record 1, so it reads the header.
TEST(IndividualFile, RinSelectsItsRecordRoundingHalfToEven) {
  dos::MemoryFileSystem fs;
  dos::Bytes file = patterned(92 * 252);
  fs.setFile("indiv2.dat", file);
  auto indiv = fs.openRecords("indiv2.dat", kIndividualRecordLength, dos::Access::Read);
  struct Case { double rin; std::size_t offset; };
  // RIN 1.5 is record 2.5, which rounds to record 2; RIN 2.5 is record 3.5, to 4.
  const Case cases[] = {{1, 92}, {250, 250 * 92}, {1.5, 92}, {2.5, 3 * 92}, {0.4, 0}};
  for (const Case& c : cases) {
    dos::Bytes expected(file.begin() + static_cast<std::ptrdiff_t>(c.offset),
                        file.begin() + static_cast<std::ptrdiff_t>(c.offset + 92));
    EXPECT_EQ(readIndividual(*indiv, c.rin).raw, expected) << c.rin;
  }
}

TEST(IndividualFile, DecodesEveryFieldAtItsOffset) {
  // The 0xEE filler makes a field read from a wrong offset differ from the expected value.
  dos::Bytes raw(92, 0xEE);
  putInt16(raw, 0, 11);
  putInt16(raw, 2, 12);
  putInt16(raw, 4, -13);
  raw[10] = 'F';
  for (int i = 0; i < 4; ++i) raw[11 + i] = static_cast<std::uint8_t>(0xA0 + i);
  for (int i = 0; i < 4; ++i) raw[23 + i] = static_cast<std::uint8_t>(0xB0 + i);
  putInt16(raw, 76, 300);
  putInt16(raw, 78, -32768);
  putInt16(raw, 90, 32767);
  IndividualRecord r = decodeIndividual(raw);
  EXPECT_EQ(r.surnameRef, 11);
  EXPECT_EQ(r.givenNameRef, 12);
  EXPECT_EQ(r.secondGivenNameRef, -13);
  EXPECT_EQ(r.sex, 'F');
  EXPECT_EQ(r.birthDate.bytes, (std::array<std::uint8_t, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(r.christeningDate.bytes, (std::array<std::uint8_t, 4>{0xB0, 0xB1, 0xB2, 0xB3}));
  EXPECT_EQ(r.marriageRef, 300);
  EXPECT_EQ(r.parentsMarriageRef, -32768);
  EXPECT_EQ(r.notesRef, 32767);
  EXPECT_EQ(r.raw, raw);
}

// A reference of 0 or below means none and gives record 0; a positive one is moved past the header
// by 1. The result is wider than the reference because 32767 leads to record 32768.
TEST(IndividualFile, ReferenceRule) {
  struct Case { std::int16_t reference; std::int64_t record; };
  const Case cases[] = {{0, 0}, {-1, 0}, {-32768, 0}, {1, 2}, {32767, 32768}};
  for (const Case& c : cases) EXPECT_EQ(referencedRecord(c.reference), c.record) << c.reference;
}

TEST(IndividualFile, SetNotesRefChangesOnlyBytes90And91) {
  dos::MemoryFileSystem fs;
  dos::Bytes file = patterned(92 * 10);
  // RIN 7 is record 8, which starts at 7 * 92 = 644. Its notes reference is zeroed first, and 12
  // is then stored low byte first as 0C 00.
  file[644 + 90] = 0;
  file[644 + 91] = 0;
  fs.setFile("indiv2.dat", file);
  auto indiv = fs.openRecords("indiv2.dat", kIndividualRecordLength, dos::Access::ReadWrite);
  setNotesRef(*indiv, 7, 12);
  dos::Bytes expected = file;
  expected[644 + 90] = 0x0C;
  expected[644 + 91] = 0x00;
  EXPECT_EQ(fs.bytes("indiv2.dat"), expected);
  EXPECT_EQ(readIndividual(*indiv, 7).notesRef, 12);
}

TEST(IndividualFile, NotesRefOutsideItsRangeFails) {
  dos::MemoryFileSystem fs;
  fs.setFile("indiv2.dat", dos::Bytes(92 * 3, 0));
  auto indiv = fs.openRecords("indiv2.dat", kIndividualRecordLength, dos::Access::ReadWrite);
  EXPECT_THROW(setNotesRef(*indiv, 1, 32768), dos::Failure);
  EXPECT_THROW(setNotesRef(*indiv, 1, -1), dos::Failure);
  // Both calls must fail before anything is written, so the file is still all zeros.
  EXPECT_EQ(fs.bytes("indiv2.dat"), dos::Bytes(92 * 3, 0));
  EXPECT_THROW(readIndividual(*indiv, -1), dos::Failure);  // record 0
}
