#pragma once
// A record file whose writes are held in memory: reads see the held records
// over the file, and the file itself is not touched until the append commits.
// This lets a whole append run, and every failure it can meet show itself,
// before the first byte reaches the disk. Each record is read from the file at
// most once: what it held is kept, for later reads and for the commit's
// put-back.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "dos/file_system.h"

namespace append {

class StagedRecordFile : public dos::RecordFile {
 public:
  StagedRecordFile(dos::RecordFile& file, std::string name) : file_(file), name_(std::move(name)) {}

  std::size_t recordLength() const override { return file_.recordLength(); }
  dos::Bytes read(std::int64_t record) override;
  void write(std::int64_t record, const dos::Bytes& bytes) override;
  std::uint64_t length() override;
  // Nothing an append stages cuts a file short.
  void truncate(std::uint64_t) override { throw dos::Failure(dos::FileOp::Write, name_, "a staged file is never cut"); }
  void flush() override {}
  void close() override {}

  // The records written so far, by record number, as last written.
  const std::map<std::int64_t, dos::Bytes>& staged() const { return staged_; }
  const dos::Bytes* stagedRecord(std::int64_t record) const;
  // What the file held at `record` before this append.
  const dos::Bytes& original(std::int64_t record);
  dos::RecordFile& file() { return file_; }
  const std::string& name() const { return name_; }

 private:
  dos::RecordFile& file_;
  std::string name_;
  std::map<std::int64_t, dos::Bytes> staged_;
  std::map<std::int64_t, dos::Bytes> originals_;
};

}  // namespace append
