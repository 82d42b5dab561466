#include "dos/record_files.h"

namespace dos {

namespace {

class EmptyRecordFile : public RecordFile {
 public:
  EmptyRecordFile(std::string name, std::size_t recordLength) : name_(std::move(name)), recordLength_(recordLength) {}

  std::size_t recordLength() const override { return recordLength_; }
  Bytes read(std::int64_t record) override {
    if (record < 1) throw Failure(FileOp::Read, name_, "record number below 1");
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

std::unique_ptr<RecordFile> openForReadingOrEmpty(FileSystem& files, const std::string& name,
                                                  std::size_t recordLength) {
  if (!files.probeLength(name, Access::Read)) return std::make_unique<EmptyRecordFile>(name, recordLength);
  return files.openRecords(name, recordLength, Access::Read);
}

std::unique_ptr<RecordFile> openOrCreateRecords(FileSystem& files, const std::string& name,
                                                std::size_t recordLength) {
  if (!files.probeLength(name, Access::ReadWrite)) files.replaceFile(name, "");
  return files.openRecords(name, recordLength, Access::ReadWrite);
}

}  // namespace dos
