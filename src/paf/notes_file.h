#pragma once
// notes2.dat: 128-byte records paired into 256-byte note blocks. Block b is
// records 2b + 1 and 2b + 2; block 0 is the header block.
#include <cstdint>

#include "dos/file_system.h"

namespace paf {

constexpr std::size_t kNotesRecordLength = 128;
constexpr std::int32_t kMaxBlock = 32767;

// Record 1. Only highestBlock is read and written; bytes 0 and 11-127 go back
// exactly as read.
struct NotesFileHeader {
  double highestBlock = 0;  // decimal text in bytes 1-10
};

NotesFileHeader decodeNotesFileHeader(const dos::Bytes& record);

// A note block b >= 1: records 2b + 1 and 2b + 2 together.
struct NoteBlock {
  std::int16_t nextBlock = 0;  // bytes 0-1 of the first record; 0 ends the chain
  dos::Bytes text;             // the 254 text bytes that follow
};

class NotesFile {
 public:
  explicit NotesFile(dos::RecordFile& records) : records_(records) {}

  dos::Bytes readRecord(std::int64_t record);
  void writeRecord(std::int64_t record, const dos::Bytes& bytes);
  static std::int64_t firstRecordOf(std::int32_t block) { return 2 * static_cast<std::int64_t>(block) + 1; }
  static std::int32_t blockOfFirstRecord(std::int64_t record) { return static_cast<std::int32_t>((record - 1) / 2); }

  std::int32_t readHighestBlock();
  // Rewrites the field (left-justified digits, blanks) when h is not below the
  // stored value; writes record 1 back in either case.
  void storeHighestBlock(std::int32_t h);
  // A block outside 1..32767 fails.
  // Both records of a block; a block outside 1..32767 fails.
  NoteBlock readBlock(std::int32_t block);
  std::int32_t readLink(std::int32_t block);
  void writeLink(std::int32_t block, std::int32_t value);

  void flush() { records_.flush(); }
  void close() { records_.close(); }
  dos::RecordFile& records() { return records_; }

 private:
  dos::RecordFile& records_;
};

}  // namespace paf
