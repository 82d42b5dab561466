/*
 * Reads and changes notes2.dat through 128-byte records, either as the header's block count or as
 * note blocks and the links that chain them. Block calls check the block number first and then
 * turn it into record numbers. Changes read the whole record, alter a few bytes and pass it to
 * writeRecord, so the other bytes go back as they were.
 */
#include "paf/notes_file.h"

#include <string>

#include "paf/decimal_text.h"
#include "paf/individual_file.h"

namespace paf {

namespace {

constexpr const char* kNotesFileName = "notes2.dat";

void needBlock(std::int32_t block, dos::FileOp op) {
  // Block 0 is refused because its records are the header block, not note text.
  if (block < 1 || block > kMaxBlock)
    throw dos::Failure(op, kNotesFileName, "note block " + std::to_string(block) + " outside 1..32767");
}

double storedHighestBlock(const dos::Bytes& header) { return decodeNotesFileHeader(header).highestBlock; }

}  // namespace

dos::Bytes NotesFile::readRecord(std::int64_t record) { return records_.read(record); }

void NotesFile::writeRecord(std::int64_t record, const dos::Bytes& bytes) {
  // Record 2 belongs to the header block and is PAF's own; nothing here writes it.
  if (record == 2) throw dos::Failure(dos::FileOp::Write, kNotesFileName, "record 2 is never written");
  records_.write(record, bytes);
}

std::int32_t NotesFile::readHighestBlock() {
  double value = storedHighestBlock(readRecord(1));
  // Limits are applied to the double before the cast, since ten characters of text can name a
  // number too large for an int32. A stored 40000 comes back as 32768, and -40000 as -32767.
  if (value > kMaxBlock) return kMaxBlock + 1;  // past every block a link can name
  if (value < -kMaxBlock) return -kMaxBlock;
  return static_cast<std::int32_t>(roundHalfEven(value));
}

void NotesFile::storeHighestBlock(std::int32_t h) {
  if (h < 0 || h > kMaxBlock)
    throw dos::Failure(dos::FileOp::Write, kNotesFileName, "highest block " + std::to_string(h) + " outside 0..32767");
  dos::Bytes header = readRecord(1);
  if (h >= storedHighestBlock(header)) {
    std::string field = std::to_string(h);
    // Padding to ten characters overwrites every old digit: 120 becomes three digits and seven
    // blanks in bytes 1 to 10.
    field.resize(10, ' ');
    for (std::size_t i = 0; i < field.size(); ++i) header[1 + i] = static_cast<std::uint8_t>(field[i]);
  }
  writeRecord(1, header);
}

NotesFileHeader decodeNotesFileHeader(const dos::Bytes& record) {
  return {decimalValue(std::string_view(reinterpret_cast<const char*>(record.data()) + 1, 10))};
}

NoteBlock NotesFile::readBlock(std::int32_t block) {
  needBlock(block, dos::FileOp::Read);
  // Block 5, for example, is records 11 and 12.
  dos::Bytes first = readRecord(firstRecordOf(block)), second = readRecord(firstRecordOf(block) + 1);
  NoteBlock note{readInt16(first, 0), dos::Bytes(first.begin() + 2, first.end())};
  // The second record has no link of its own, so all 128 bytes follow the first record's 126,
  // giving 254.
  note.text.insert(note.text.end(), second.begin(), second.end());
  return note;
}

std::int32_t NotesFile::readLink(std::int32_t block) {
  needBlock(block, dos::FileOp::Read);
  return readInt16(readRecord(firstRecordOf(block)), 0);
}

void NotesFile::writeLink(std::int32_t block, std::int32_t value) {
  needBlock(block, dos::FileOp::Write);
  // 0 is allowed because it ends a chain. Negative links can be read by readLink but are not
  // written here.
  if (value < 0 || value > kMaxBlock)
    throw dos::Failure(dos::FileOp::Write, kNotesFileName, "next block " + std::to_string(value) + " outside 0..32767");
  // The record also holds the block's first 126 text bytes, so it must be read before its link is
  // replaced.
  dos::Bytes first = readRecord(firstRecordOf(block));
  putInt16(first, 0, static_cast<std::int16_t>(value));
  writeRecord(firstRecordOf(block), first);
}

}  // namespace paf
