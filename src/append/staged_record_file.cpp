#include "append/staged_record_file.h"

namespace append {

dos::Bytes StagedRecordFile::read(std::int64_t record) {
  if (const dos::Bytes* held = stagedRecord(record)) return *held;
  return original(record);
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
  if (pastAllRecords(originals, record))
    return originals.emplace_hint(originals.end(), record, file_.read(record))->second;
  auto known = originals.find(record);
  if (known == originals.end()) known = originals.emplace(record, file_.read(record)).first;
  return known->second;
}

void StagedRecordFile::write(std::int64_t record, const dos::Bytes& bytes) {
  // The same checks the file would make, so that they fail now, not at the commit.
  if (record < 1) throw dos::Failure(dos::FileOp::Write, name_, "record number below 1");
  if (bytes.size() != recordLength()) throw dos::Failure(dos::FileOp::Write, name_, "wrong record length");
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
  return length;
}

const dos::Bytes* StagedRecordFile::stagedRecord(std::int64_t record) const {
  if (pastAllRecords(records_.written, record)) return nullptr;
  auto it = records_.written.find(record);
  return it == records_.written.end() ? nullptr : &it->second;
}

}  // namespace append
