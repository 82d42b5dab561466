#include "dos/record_files.h"

#include <algorithm>
#include <limits>

namespace dos {

namespace {

class EmptyRecordFile : public RecordFile {
 public:
  EmptyRecordFile(std::string name, std::size_t recordLength) : name_(std::move(name)), recordLength_(recordLength) {}

  std::size_t recordLength() const override { return recordLength_; }
  Bytes read(std::int64_t record) override {
    if (record < 1) throw Failure(FileOp::Read, name_, "record number below 1");
    // A fresh block of zeros for any record from 1 up, however high, so callers need no check for
    // an empty file.
    return Bytes(recordLength_, 0);
  }
  void write(std::int64_t, const Bytes&) override { throw Failure(FileOp::Write, name_, "no such file"); }
  std::uint64_t length() override { return 0; }
  void truncate(std::uint64_t) override {}
  void flush() override {}
  void close() override {}

 private:
  std::string name_;
  std::size_t recordLength_;
};

}  // namespace

std::unique_ptr<RecordFile> emptyRecords(const std::string& name, std::size_t recordLength) {
  return std::make_unique<EmptyRecordFile>(name, recordLength);
}

std::unique_ptr<RecordFile> openForReadingOrEmpty(FileSystem& files, const std::string& name,
                                                  std::size_t recordLength) {
  if (!files.probeLength(name, Access::Read)) return emptyRecords(name, recordLength);
  return files.openRecords(name, recordLength, Access::Read);
}

std::unique_ptr<RecordFile> openOrCreateRecords(FileSystem& files, const std::string& name,
                                                std::size_t recordLength) {
  // The file is there nearly always: one open. Only when that fails does the
  // probe tell a missing file (made empty) from one that cannot be opened,
  // whose failure is the probe's, as the open's would be.
  try {
    return files.openRecords(name, recordLength, Access::ReadWriteAlone);
  } catch (const Failure&) {
    if (files.probeLength(name, Access::ReadWrite)) throw;
  }
  files.replaceFile(name, "");
  return files.openRecords(name, recordLength, Access::ReadWriteAlone);
}

void SequentialRecords::readFrom(std::int64_t record, std::int64_t last) {
  // A record beyond `last` still gets a read of one. With perRead_ 50, record 90 and last 100,
  // left is 11 and 11 records are read.
  const std::int64_t left = last >= record ? last - record + 1 : 1;
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(perRead_)));
  first_ = 0;  // a failing read leaves nothing held
  file_.readRunInto(record, count, buffer_);
  first_ = record;
  held_ = buffer_.size() / length_;
}

std::int64_t GroupedRecords::firstRecordOf(std::int64_t group) const {
  // Out of range, the file itself refuses the record.
  const auto per = static_cast<std::int64_t>(perGroup_);
  const auto largest = std::numeric_limits<std::int64_t>::max();
  if (group < 1) return group;
  // Dividing first keeps the product below from overflowing. With 4 records per group, group 3
  // starts at record 9.
  if (group - 1 > (largest - 1) / per) return largest;
  return (group - 1) * per + 1;
}

Bytes GroupedRecords::readRun(std::int64_t first, std::size_t count) {
  return file_.readRun(firstRecordOf(first), count * perGroup_);
}

void GroupedRecords::write(std::int64_t group, const Bytes& bytes) {
  // The wrapped file takes any whole number of records, so a partial group has to be caught here.
  if (bytes.size() != recordLength()) throw Failure(FileOp::Write, name_, "wrong record length");
  file_.writeRun(firstRecordOf(group), bytes);
}

void GroupedRecords::writeRun(std::int64_t first, const Bytes& bytes) {
  // With groups of 4 records of 10 bytes, 80 bytes pass as two groups and 60 are refused.
  if (bytes.size() % recordLength() != 0) throw Failure(FileOp::Write, name_, "wrong record length");
  file_.writeRun(firstRecordOf(first), bytes);
}

}  // namespace dos
