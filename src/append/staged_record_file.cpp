/*
 * Keeps an append's writes in memory over a record file and lays them over whatever is read from
 * it. Writes go to a flat buffer when their number lies in its range, otherwise to a map sorted by
 * record number; reads ask the flat buffer, then the map, then the file or what was kept of it.
 * The file's length is asked once and remembered, and kept reads are not refreshed, so both hold
 * only while nobody writes the file underneath.
 */
#include "append/staged_record_file.h"

#include <algorithm>
#include <stdexcept>

namespace append {

// Drops whatever was held before. `expected` only reserves room, but `length` must not be 0, since
// it divides: 2560 bytes of 256 each reserve 10 flags.
void FlatRecords::begin(std::int64_t first, std::size_t length, std::size_t expected) {
  first_ = first;
  length_ = length;
  bytes_.clear();
  held_.clear();
  heldCount_ = 0;
  bytes_.reserve(expected);
  held_.reserve(expected / length);
}

void FlatRecords::put(std::int64_t record, std::span<const std::uint8_t> bytes) {
  auto index = static_cast<std::size_t>(record - first_);
  if (index == held_.size() && bytes.size() == length_) {
    // The next record after those held: the way fresh blocks are written.
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    held_.push_back(true);
    ++heldCount_;
    return;
  }
  // A gap is filled with zeros and marked as not held: with records 100 and 101 held, putting 104
  // makes room for five, and 102 and 103 stay unheld, so whole() turns false.
  if (index >= held_.size()) {
    held_.resize(index + 1, false);
    bytes_.resize((index + 1) * length_, 0);
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(index * length_));
  if (!held_[index]) ++heldCount_;
  held_[index] = true;
}

void FlatRecords::putAll(const FlatRecords& other) {
  if (other.whole() && other.first_ == end() && other.length_ == length_) {
    // The usual case: the next import's fresh blocks, right after these.
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    held_.resize(held_.size() + other.held_.size(), true);
    heldCount_ += other.heldCount_;
    return;
  }
  // Gaps in `other` are skipped, so they do not overwrite records held here. Its held records must
  // not lie before first_, as put() counts its index from there.
  for (std::int64_t record = other.first_; record < other.end(); ++record)
    if (other.holds(record)) put(record, other.at(record));
}

std::optional<std::span<const std::uint8_t>> RecordMap::find(std::int64_t record) const {
  // This also keeps the search below from ending past the last record, where *at could not be
  // read.
  if (pastAll(record)) return std::nullopt;
  auto at = std::lower_bound(records_.begin(), records_.end(), record);
  if (*at != record) return std::nullopt;
  return bytesAt(static_cast<std::size_t>(at - records_.begin()));
}

void RecordMap::takeLength(std::size_t length) {
  // The first record sets the length for all; an emptied map may take another one.
  if (records_.empty() && bytes_.empty()) length_ = length;
  if (length != length_) throw std::logic_error("records of two lengths in one map");
}

std::span<const std::uint8_t> RecordMap::put(std::int64_t record, std::span<const std::uint8_t> bytes) {
  takeLength(bytes.size());
  if (pastAll(record)) {
    records_.push_back(record);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return bytesAt(records_.size() - 1);
  }
  // Some held record is at or after this one, so `found` can be read. With 3, 5 and 9 held, record
  // 7 goes to index 2, its bytes to 2 * length_, and 9 moves up in both buffers.
  auto found = std::lower_bound(records_.begin(), records_.end(), record);
  const auto at = static_cast<std::size_t>(found - records_.begin());
  auto place = bytes_.begin() + static_cast<std::ptrdiff_t>(at * length_);
  if (*found == record) std::copy(bytes.begin(), bytes.end(), place);
  else {
    records_.insert(found, record);
    bytes_.insert(place, bytes.begin(), bytes.end());
  }
  return bytesAt(at);
}

void RecordMap::putRun(std::int64_t first, std::size_t count, std::span<const std::uint8_t> bytes) {
  if (count == 0) return;
  // Appending keeps the numbers sorted only if the run starts past the last one; the searches
  // depend on that order.
  if (!pastAll(first) || bytes.size() % count != 0) throw std::logic_error("a run of records not past all held");
  takeLength(bytes.size() / count);
  for (std::size_t i = 0; i < count; ++i) records_.push_back(first + static_cast<std::int64_t>(i));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

RecordMap::Iterator RecordMap::lowerBound(std::int64_t record) const {
  return {*this, static_cast<std::size_t>(std::lower_bound(records_.begin(), records_.end(), record) - records_.begin())};
}

dos::Bytes StagedRecordFile::read(std::int64_t record) {
  if (records_.fresh.holds(record)) {
    std::span<const std::uint8_t> held = records_.fresh.at(record);
    return dos::Bytes(held.begin(), held.end());
  }
  if (auto held = stagedRecord(record)) return dos::Bytes(held->begin(), held->end());
  if (passesThrough_) return file_.read(record);
  if (!keepsReads_) return passedOn(record);
  std::span<const std::uint8_t> before = original(record);
  return dos::Bytes(before.begin(), before.end());
}

dos::Bytes StagedRecordFile::passedOn(std::int64_t record) {
  // The file is not written while records are held over it, so what one read
  // brought stays true: a chain whose blocks follow one another is walked a
  // page of records at a time.
  constexpr std::size_t kWindow = 32;
  const std::size_t length = recordLength();
  // The first call finds an empty window and so always reads. After a read of 32 records from 100,
  // records 100 to 131 are served from memory; a step back before 100 reads again.
  if (record < windowFirst_ || record >= windowFirst_ + static_cast<std::int64_t>(window_.size() / length)) {
    dos::Bytes read;
    file_.readRunInto(record, kWindow, read);  // the window changes only when the read succeeds
    window_ = std::move(read);
    windowFirst_ = record;
  }
  auto from = window_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(record - windowFirst_) * length);
  return dos::Bytes(from, from + static_cast<std::ptrdiff_t>(length));
}

void StagedRecordFile::readRunInto(std::int64_t first, std::size_t count, dos::Bytes& into) {
  if (keepsReads_ || count == 0) return dos::RecordFile::readRunInto(first, count, into);
  // The file's records in one read, then what is held over them.
  file_.readRunInto(first, count, into);
  const std::size_t length = recordLength();
  const std::int64_t end = first + static_cast<std::int64_t>(count);
  auto over = [&](std::int64_t record, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), into.begin() + static_cast<std::ptrdiff_t>((record - first) * length));
  };
  // The map is laid on before the flat buffer, so a record held in both shows its flat bytes, as
  // in read().
  for (auto held = records_.written.lowerBound(first); held != records_.written.end() && (*held).record < end; ++held)
    over((*held).record, (*held).bytes);
  const FlatRecords& flat = records_.fresh;
  // takes() ends the loop at once when no flat buffer was begun, as first() is then 0.
  for (std::int64_t record = std::max(first, flat.first()); flat.takes(record) && record < std::min(end, flat.end());
       ++record)
    if (flat.holds(record)) over(record, flat.at(record));
}

std::span<const std::uint8_t> StagedRecordFile::original(std::int64_t record) {
  // A record past the file's end holds zeros: they need not be kept (a batch
  // reads thousands of fresh records there).
  if (!fileLength_) fileLength_ = file_.length();
  // Records count from 1, so record 11 of 128 bytes starts at byte 1280: in a file of 1280 bytes
  // it is past the end, while record 10 is read.
  if (record >= 1 && static_cast<std::uint64_t>(record - 1) * recordLength() >= *fileLength_) {
    if (zeros_.size() != recordLength()) zeros_.assign(recordLength(), 0);
    return zeros_;
  }
  RecordMap& originals = records_.originals;
  // Only a record past all those kept may be read ahead, because putRun() can do nothing but
  // append; one that falls between them is read alone.
  if (originals.pastAll(record) && readsAhead_) return readAhead(record);
  if (auto known = originals.find(record)) return *known;
  return originals.put(record, file_.read(record));
}

std::span<const std::uint8_t> StagedRecordFile::readAhead(std::int64_t record) {
  // Up to kReadAhead records from `record` on, as far as the file goes.
  constexpr std::uint64_t kReadAhead = 64;
  // In a file of ten records, record 8 leaves 10 - 7 = 3 to read. If the file ends in part of a
  // record, that one counts as 0 here, and the clamp raises it to 1.
  const std::uint64_t inFile = *fileLength_ / recordLength() - static_cast<std::uint64_t>(record - 1);
  const std::size_t count = static_cast<std::size_t>(std::clamp<std::uint64_t>(inFile, 1, kReadAhead));
  file_.readRunInto(record, count, run_);
  records_.originals.putRun(record, count, run_);
  return *records_.originals.find(record);
}

void StagedRecordFile::write(std::int64_t record, const dos::Bytes& bytes) {
  // The same checks the file would make, so that they fail now, not at the commit.
  if (record < 1) throw dos::Failure(dos::FileOp::Write, name_, "record number below 1");
  if (bytes.size() != recordLength()) throw dos::Failure(dos::FileOp::Write, name_, "wrong record length");
  // Once the flat buffer is begun, the number alone decides where a record goes, even when the map
  // already holds an earlier write of it.
  if (records_.fresh.takes(record)) return records_.fresh.put(record, std::span<const std::uint8_t>(bytes));
  records_.written.put(record, bytes);
}

std::uint64_t StagedRecordFile::length() {
  // The file is not written while records are held over it.
  if (!fileLength_) fileLength_ = file_.length();
  std::uint64_t length = *fileLength_;
  if (!records_.written.empty()) {
    // Record n ends at byte n * length, so the highest record held gives the end; a record written
    // far past the file's end lengthens it by the gap too.
    std::uint64_t end = static_cast<std::uint64_t>(records_.written.last()) * recordLength();
    if (end > length) length = end;
  }
  if (records_.fresh.end() > records_.fresh.first()) {
    std::uint64_t end = static_cast<std::uint64_t>(records_.fresh.end() - 1) * recordLength();
    if (end > length) length = end;
  }
  return length;
}

std::optional<std::span<const std::uint8_t>> StagedRecordFile::stagedRecord(std::int64_t record) const {
  // Looks in the map alone: a record held flat is not found here, which is why read() asks the
  // flat buffer first.
  return records_.written.find(record);
}

}  // namespace append
