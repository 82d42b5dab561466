#include "append/staged_record_file.h"

#include <algorithm>

namespace append {

void FlatRecords::begin(std::int64_t first, std::size_t length, std::size_t expected) {
  first_ = first;
  length_ = length;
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
  for (std::int64_t record = other.first_; record < other.end(); ++record)
    if (other.holds(record)) put(record, other.at(record));
}

dos::Bytes StagedRecordFile::read(std::int64_t record) {
  if (records_.fresh.holds(record)) {
    std::span<const std::uint8_t> held = records_.fresh.at(record);
    return dos::Bytes(held.begin(), held.end());
  }
  if (const dos::Bytes* held = stagedRecord(record)) return *held;
  if (passesThrough_) return file_.read(record);
  if (!keepsReads_) return passedOn(record);
  return original(record);
}

dos::Bytes StagedRecordFile::passedOn(std::int64_t record) {
  // The file is not written while records are held over it, so what one read
  // brought stays true: a chain whose blocks follow one another is walked a
  // page of records at a time.
  constexpr std::size_t kWindow = 32;
  const std::size_t length = recordLength();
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
  for (auto held = records_.written.lower_bound(first); held != records_.written.end() && held->first < end; ++held)
    over(held->first, held->second);
  const FlatRecords& flat = records_.fresh;
  for (std::int64_t record = std::max(first, flat.first()); flat.takes(record) && record < std::min(end, flat.end());
       ++record)
    if (flat.holds(record)) over(record, flat.at(record));
}

bool pastAllRecords(const std::map<std::int64_t, dos::Bytes>& records, std::int64_t record) {
  return records.empty() || records.rbegin()->first < record;
}

const dos::Bytes& StagedRecordFile::original(std::int64_t record) {
  // A record past the file's end holds zeros: they need not be kept (a batch
  // reads thousands of fresh records there).
  if (!fileLength_) fileLength_ = file_.length();
  if (record >= 1 && static_cast<std::uint64_t>(record - 1) * recordLength() >= *fileLength_) {
    if (zeros_.size() != recordLength()) zeros_.assign(recordLength(), 0);
    return zeros_;
  }
  auto& originals = records_.originals;
  if (pastAllRecords(originals, record)) {
    if (readsAhead_) return readAhead(record);
    return originals.emplace_hint(originals.end(), record, file_.read(record))->second;
  }
  auto known = originals.find(record);
  if (known == originals.end()) known = originals.emplace(record, file_.read(record)).first;
  return known->second;
}

const dos::Bytes& StagedRecordFile::readAhead(std::int64_t record) {
  // Up to kReadAhead records from `record` on, as far as the file goes.
  constexpr std::uint64_t kReadAhead = 64;
  const std::uint64_t inFile = *fileLength_ / recordLength() - static_cast<std::uint64_t>(record - 1);
  const std::size_t count = static_cast<std::size_t>(std::clamp<std::uint64_t>(inFile, 1, kReadAhead));
  dos::Bytes run;
  file_.readRunInto(record, count, run);
  auto& originals = records_.originals;
  for (std::size_t i = 0; i < count; ++i) {
    auto from = run.begin() + static_cast<std::ptrdiff_t>(i * recordLength());
    originals.emplace_hint(originals.end(), record + static_cast<std::int64_t>(i),
                           dos::Bytes(from, from + static_cast<std::ptrdiff_t>(recordLength())));
  }
  return originals.find(record)->second;
}

void StagedRecordFile::write(std::int64_t record, const dos::Bytes& bytes) {
  // The same checks the file would make, so that they fail now, not at the commit.
  if (record < 1) throw dos::Failure(dos::FileOp::Write, name_, "record number below 1");
  if (bytes.size() != recordLength()) throw dos::Failure(dos::FileOp::Write, name_, "wrong record length");
  if (records_.fresh.takes(record)) return records_.fresh.put(record, std::span<const std::uint8_t>(bytes));
  records_.written[record] = bytes;
}

std::uint64_t StagedRecordFile::length() {
  // The file is not written while records are held over it.
  if (!fileLength_) fileLength_ = file_.length();
  std::uint64_t length = *fileLength_;
  if (!records_.written.empty()) {
    std::uint64_t end = static_cast<std::uint64_t>(records_.written.rbegin()->first) * recordLength();
    if (end > length) length = end;
  }
  if (records_.fresh.end() > records_.fresh.first()) {
    std::uint64_t end = static_cast<std::uint64_t>(records_.fresh.end() - 1) * recordLength();
    if (end > length) length = end;
  }
  return length;
}

const dos::Bytes* StagedRecordFile::stagedRecord(std::int64_t record) const {
  if (pastAllRecords(records_.written, record)) return nullptr;
  auto it = records_.written.find(record);
  return it == records_.written.end() ? nullptr : &it->second;
}

}  // namespace append
