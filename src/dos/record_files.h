#pragma once
// Opening database files that a directory may lack. On DOS, opening a missing
// file for record access made it, empty; here a file that is only read is
// taken as empty without making anything, and one that is written is made
// empty first.
#include <memory>
#include <string>

#include "dos/file_system.h"

namespace dos {

// The existing file for reading, or, when the directory holds no such file, a
// stand-in that reads as empty: every record zeros, length 0, no writes.
std::unique_ptr<RecordFile> openForReadingOrEmpty(FileSystem& files, const std::string& name,
                                                  std::size_t recordLength);

// A stand-in for a file that holds nothing: every record zeros, length 0, no
// writes (for working an import out in memory, over a StagedRecordFile).
std::unique_ptr<RecordFile> emptyRecords(const std::string& name, std::size_t recordLength);

// The file for reading and writing with no other program writing it
// (Access::ReadWriteAlone), made empty first when the directory holds no such
// file.
std::unique_ptr<RecordFile> openOrCreateRecords(FileSystem& files, const std::string& name,
                                                std::size_t recordLength);

// A file's records read front to back through a buffer, many at a time, so
// that a scan of the whole file takes a few reads and not one per record.
class SequentialRecords {
 public:
  SequentialRecords(RecordFile& file, std::size_t perRead) : file_(file), perRead_(perRead), buffer_(own_) {}
  // Reads into `buffer`, which outlives it: a scan made again and again (the
  // name search) finds its memory ready instead of fresh pages each time.
  SequentialRecords(RecordFile& file, std::size_t perRead, Bytes& buffer)
      : file_(file), perRead_(perRead), buffer_(buffer) {}
  SequentialRecords(const SequentialRecords&) = delete;
  SequentialRecords& operator=(const SequentialRecords&) = delete;

  // The bytes of record n (n >= 1), valid until the next call. Reading on
  // from the records held reads the next `perRead`, never past `last`.
  // Inline for the held records: a scan asks for every record in turn.
  const std::uint8_t* at(std::int64_t record, std::int64_t last) {
    if (!holds(record)) readFrom(record, last);
    return buffer_.data() + static_cast<std::size_t>(record - first_) * length_;
  }

 private:
  bool holds(std::int64_t record) const {
    return first_ >= 1 && record >= first_ && static_cast<std::uint64_t>(record - first_) < held_;
  }
  void readFrom(std::int64_t record, std::int64_t last);

  RecordFile& file_;
  std::size_t perRead_;
  std::size_t length_ = file_.recordLength();
  std::int64_t first_ = 0;  // the record the buffer begins with; 0: none held
  std::uint64_t held_ = 0;  // how many records the buffer holds
  Bytes own_;
  Bytes& buffer_;
};

// The same open file taken by groups of `perGroup` records: group n is records
// (n - 1) * perGroup + 1 onwards, read and written whole in one readRun or
// writeRun. It shares the file's descriptor; closing it leaves the file open.
class GroupedRecords : public RecordFile {
 public:
  GroupedRecords(RecordFile& file, std::size_t perGroup, std::string name)
      : file_(file), perGroup_(perGroup), name_(std::move(name)) {}

  std::size_t recordLength() const override { return perGroup_ * file_.recordLength(); }
  Bytes read(std::int64_t group) override { return readRun(group, 1); }
  Bytes readRun(std::int64_t first, std::size_t count) override;
  void write(std::int64_t group, const Bytes& bytes) override;
  void writeRun(std::int64_t first, const Bytes& bytes) override;
  std::uint64_t length() override { return file_.length(); }
  void truncate(std::uint64_t length) override { file_.truncate(length); }
  void flush() override { file_.flush(); }
  void close() override {}

 private:
  std::int64_t firstRecordOf(std::int64_t group) const;

  RecordFile& file_;
  std::size_t perGroup_;
  std::string name_;
};

}  // namespace dos
