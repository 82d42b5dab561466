#pragma once
// indiv2.dat: 92-byte records; record 1 is the header, RIN r is record r + 1.
#include <cstdint>

#include "dos/file_system.h"
#include "paf/paf_date.h"

namespace paf {

constexpr std::size_t kIndividualRecordLength = 92;
// Where a record holds the fields that scans read without decoding it.
constexpr std::size_t kSurnameRefOffset = 0;
constexpr std::size_t kGivenNameRefOffset = 2;
constexpr std::size_t kNotesRefOffset = 90;

// Record 1. Only the highest RIN is read; the other bytes are PAF's own.
struct IndividualFileHeader {
  double highestRin = 0;  // decimal text in bytes 1-10
};

struct IndividualRecord {
  std::int16_t surnameRef = 0;          // 0-1
  std::int16_t givenNameRef = 0;        // 2-3
  std::int16_t secondGivenNameRef = 0;  // 4-5
  std::uint8_t sex = 0;                 // 10: 'M', 'F' or neither
  PafDate birthDate;                    // 11-14
  PafDate christeningDate;              // 23-26
  std::int16_t marriageRef = 0;         // 76-77
  std::int16_t parentsMarriageRef = 0;  // 78-79
  std::int16_t notesRef = 0;            // 90-91: first note block, 0 for none
  dos::Bytes raw;                       // the 92 bytes as read
};

// Little-endian signed 16-bit numbers, as every PAF file stores them.
std::int16_t readInt16(const dos::Bytes& bytes, std::size_t offset);
inline std::int16_t readInt16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}
void putInt16(dos::Bytes& bytes, std::size_t offset, std::int16_t value);

// The record a stored reference designates: v + 1 for v of 1 or more, else 0 (none).
std::int64_t referencedRecord(std::int16_t reference);
// The record of a RIN: RIN + 1, rounded half to even.
std::int64_t rinRecord(double rin);

IndividualRecord decodeIndividual(const dos::Bytes& raw);
IndividualFileHeader decodeIndividualFileHeader(const dos::Bytes& raw);

// The header's highestRin: decimal text in bytes 1-10 of record 1.
double readHighestRin(dos::RecordFile& indiv);
IndividualRecord readIndividual(dos::RecordFile& indiv, double rin);
// The file length / 92 - 1, with its fraction.
double individualCountFromLength(std::uint64_t length);
// Replaces bytes 90-91 of RIN's record with `block`; the other 90 bytes are
// written back as read. A block outside 0..32767 fails.
void setNotesRef(dos::RecordFile& indiv, double rin, std::int32_t block);

}  // namespace paf
