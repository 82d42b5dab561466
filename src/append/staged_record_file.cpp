#include "append/staged_record_file.h"

namespace append {

dos::Bytes StagedRecordFile::read(std::int64_t record) {
  if (const dos::Bytes* held = stagedRecord(record)) return *held;
  return original(record);
}

const dos::Bytes& StagedRecordFile::original(std::int64_t record) {
  auto known = originals_.find(record);
  if (known == originals_.end()) known = originals_.emplace(record, file_.read(record)).first;
  return known->second;
}

void StagedRecordFile::write(std::int64_t record, const dos::Bytes& bytes) {
  // The same checks the file would make, so that they fail now, not at the commit.
  if (record < 1) throw dos::Failure(dos::FileOp::Write, name_, "record number below 1");
  if (bytes.size() != recordLength()) throw dos::Failure(dos::FileOp::Write, name_, "wrong record length");
  staged_[record] = bytes;
}

std::uint64_t StagedRecordFile::length() {
  std::uint64_t length = file_.length();
  if (!staged_.empty()) {
    std::uint64_t end = static_cast<std::uint64_t>(staged_.rbegin()->first) * recordLength();
    if (end > length) length = end;
  }
  return length;
}

const dos::Bytes* StagedRecordFile::stagedRecord(std::int64_t record) const {
  auto it = staged_.find(record);
  return it == staged_.end() ? nullptr : &it->second;
}

}  // namespace append
