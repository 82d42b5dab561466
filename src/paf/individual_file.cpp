/*
 * Decodes the 92-byte records of indiv2.dat and updates one field in them. A RIN goes through
 * rinRecord to a record number, and the bytes read there are decoded at fixed offsets. The one
 * write, setNotesRef, reads a whole record, changes two bytes and writes it back. No state is kept
 * between calls.
 */
#include "paf/individual_file.h"

#include <string>

#include "paf/decimal_text.h"

namespace paf {

namespace {

constexpr const char* kIndividualFileName = "indiv2.dat";

PafDate dateAt(const dos::Bytes& raw, std::size_t offset) {
  PafDate date;
  for (std::size_t i = 0; i < date.bytes.size(); ++i) date.bytes[i] = raw[offset + i];
  return date;
}

}  // namespace

std::int16_t readInt16(const dos::Bytes& bytes, std::size_t offset) {
  bytes.at(offset + 1);  // both bytes within the record, or an out_of_range
  return readInt16(bytes.data() + offset);
}

// Low byte first: 300 (0x012C) is stored as 2C 01.
void putInt16(dos::Bytes& bytes, std::size_t offset, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  bytes.at(offset) = static_cast<std::uint8_t>(bits & 0xFF);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(bits >> 8);
}

std::int64_t referencedRecord(std::int16_t reference) {
  return reference >= 1 ? static_cast<std::int64_t>(reference) + 1 : 0;
}

// The 1 is added before rounding, which decides halves: 2.5 becomes 3.5 and so record 4, not 3.
std::int64_t rinRecord(double rin) { return roundHalfEven(rin + 1); }

IndividualRecord decodeIndividual(const dos::Bytes& raw) {
  // The exact length keeps the unchecked indexes below within the record.
  if (raw.size() != kIndividualRecordLength)
    throw dos::Failure(dos::FileOp::Read, kIndividualFileName, "wrong record length");
  IndividualRecord record;
  record.surnameRef = readInt16(raw, kSurnameRefOffset);
  record.givenNameRef = readInt16(raw, kGivenNameRefOffset);
  record.secondGivenNameRef = readInt16(raw, 4);
  record.sex = raw[10];
  record.birthDate = dateAt(raw, 11);
  record.christeningDate = dateAt(raw, 23);
  record.marriageRef = readInt16(raw, 76);
  record.parentsMarriageRef = readInt16(raw, 78);
  record.notesRef = readInt16(raw, kNotesRefOffset);
  record.raw = raw;
  return record;
}

IndividualFileHeader decodeIndividualFileHeader(const dos::Bytes& raw) {
  // Skips byte 0; a field without digits reads as 0.
  return {decimalValue(std::string_view(reinterpret_cast<const char*>(raw.data()) + 1, 10))};
}

double readHighestRin(dos::RecordFile& indiv) { return decodeIndividualFileHeader(indiv.read(1)).highestRin; }

IndividualRecord readIndividual(dos::RecordFile& indiv, double rin) {
  return decodeIndividual(indiv.read(rinRecord(rin)));
}

// The 1 taken off is the header: 920 bytes give 9, 966 give 9.5, an empty file -1.
double individualCountFromLength(std::uint64_t length) {
  return static_cast<double>(length) / static_cast<double>(kIndividualRecordLength) - 1;
}

void setNotesRef(dos::RecordFile& indiv, double rin, std::int32_t block) {
  // Checked before the file is touched, since the cast below would turn 40000 into -25536, which
  // referencedRecord takes for no reference.
  if (block < 0 || block > 32767)
    throw dos::Failure(dos::FileOp::Write, kIndividualFileName,
                       "notes block " + std::to_string(block) + " outside 0..32767");
  std::int64_t record = rinRecord(rin);
  dos::Bytes raw = indiv.read(record);
  putInt16(raw, kNotesRefOffset, static_cast<std::int16_t>(block));
  indiv.write(record, raw);
}

}  // namespace paf
