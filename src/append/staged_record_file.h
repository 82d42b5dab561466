#pragma once
// A record file whose writes are held in memory: reads see the held records
// over the file, and the file itself is not touched until the append commits.
// This lets a whole append run, and every failure it can meet show itself,
// before the first byte reaches the disk. Each record an import reads is read
// from the file at most once: what it held is kept, for later reads and for
// the commit's put-back.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <string>
#include <utility>

#include "dos/file_system.h"

namespace append {

// The records held over one file: those written, as last written, and what
// the file held at each record read or written. They may outlive the open
// file they were held over (a batch of individuals spans several steps).
// Records from `first` on, written one after another (a batch's fresh note
// blocks), held in one flat buffer where they are written: record first + i
// at byte i * length.
class FlatRecords {
 public:
  // From record `first` on, `expected` bytes in all as a rule; none held.
  void begin(std::int64_t first, std::size_t length, std::size_t expected);
  bool takes(std::int64_t record) const { return first_ > 0 && record >= first_; }
  bool holds(std::int64_t record) const {
    return takes(record) && static_cast<std::size_t>(record - first_) < held_.size() && held_[record - first_];
  }
  void put(std::int64_t record, std::span<const std::uint8_t> bytes);
  // Every record `other` holds, put here (they lie from here on as a rule).
  void putAll(const FlatRecords& other);
  // `count` records from `record` on, where they lie; all must be held.
  std::span<const std::uint8_t> at(std::int64_t record, std::size_t count = 1) const {
    return {bytes_.data() + static_cast<std::size_t>(record - first_) * length_, count * length_};
  }
  std::int64_t first() const { return first_; }
  std::int64_t end() const { return first_ + static_cast<std::int64_t>(held_.size()); }  // past the last held
  // Whether every record from first() to end() is held.
  bool whole() const { return heldCount_ == held_.size(); }
  std::size_t heldCount() const { return heldCount_; }

 private:
  std::int64_t first_ = 0;  // 0: none held this way
  std::size_t length_ = 0;
  dos::Bytes bytes_;
  std::vector<bool> held_;
  std::size_t heldCount_ = 0;
};

// Records of one length by record number, in order, in one buffer: a batch
// holds thousands, which held one by one would cost two allocations each. A
// run asks mostly for records past all those held (the next individual's):
// they are answered, and kept, at the end, without a search. What put() and
// find() give lies in the buffer until the next put().
class RecordMap {
 public:
  struct Entry {
    std::int64_t record;
    std::span<const std::uint8_t> bytes;
  };
  class Iterator {
   public:
    Iterator(const RecordMap& map, std::size_t at) : map_(&map), at_(at) {}
    Entry operator*() const { return {map_->records_[at_], map_->bytesAt(at_)}; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const RecordMap* map_;
    std::size_t at_;
  };

  bool empty() const { return records_.empty(); }
  std::size_t size() const { return records_.size(); }
  // The highest record held; the map holds some.
  std::int64_t last() const { return records_.back(); }
  // Whether `record` comes after every record held.
  bool pastAll(std::int64_t record) const { return records_.empty() || records_.back() < record; }
  // The bytes held for `record`, if any.
  std::optional<std::span<const std::uint8_t>> find(std::int64_t record) const;
  // `bytes` held for `record`, over what it held; where they lie now.
  std::span<const std::uint8_t> put(std::int64_t record, std::span<const std::uint8_t> bytes);
  // `count` records from `first` on, past all those held, from `bytes`.
  void putRun(std::int64_t first, std::size_t count, std::span<const std::uint8_t> bytes);
  Iterator begin() const { return {*this, 0}; }
  Iterator end() const { return {*this, records_.size()}; }
  // The first record held at or after `record`.
  Iterator lowerBound(std::int64_t record) const;
  // Every record gone; the room is kept for the next ones.
  void clear() {
    records_.clear();
    bytes_.clear();
  }

 private:
  std::span<const std::uint8_t> bytesAt(std::size_t at) const { return {bytes_.data() + at * length_, length_}; }
  void takeLength(std::size_t length);

  std::size_t length_ = 0;  // of every record, from the first put
  std::vector<std::int64_t> records_;
  dos::Bytes bytes_;
};

struct StagedRecords {
  RecordMap written;
  RecordMap originals;
  FlatRecords fresh;  // written records from fresh.first() on, when begun
};

class StagedRecordFile : public dos::RecordFile {
 public:
  // What a read of a record the file holds leaves behind: kept, for later
  // reads and for the put-back; kept with the records after it, read in the
  // same read (a run's individual records, which its imports read one after
  // another); or nothing, for a look over every pad (the first pass), which
  // reads far more than an import writes and reads the individual records a
  // run at a time, and the records of notes2.dat a page at a time. Over a
  // file that keeps what it reads itself (an import's writes held over its
  // batch's), a read is passed through: nothing is kept twice.
  enum class Reads { Kept, KeptWithNext, PassedOn, PassedThrough };
  // The held records are its own.
  StagedRecordFile(dos::RecordFile& file, std::string name, Reads reads = Reads::Kept)
      : file_(file), name_(std::move(name)), records_(own_), passesThrough_(reads == Reads::PassedThrough) {}
  // The held records are `records`, which outlive it.
  StagedRecordFile(dos::RecordFile& file, std::string name, StagedRecords& records, Reads reads = Reads::Kept)
      : file_(file), name_(std::move(name)), records_(records), keepsReads_(reads != Reads::PassedOn),
        readsAhead_(reads == Reads::KeptWithNext), passesThrough_(reads == Reads::PassedThrough) {}

  std::size_t recordLength() const override { return file_.recordLength(); }
  dos::Bytes read(std::int64_t record) override;
  void readRunInto(std::int64_t first, std::size_t count, dos::Bytes& into) override;
  void write(std::int64_t record, const dos::Bytes& bytes) override;
  std::uint64_t length() override;
  // Nothing an append stages cuts a file short.
  void truncate(std::uint64_t) override { throw dos::Failure(dos::FileOp::Write, name_, "a staged file is never cut"); }
  void flush() override {}
  void close() override {}

  // The records written so far, by record number, as last written (but
  // those held flat, freshRecords()).
  const RecordMap& staged() const { return records_.written; }
  const FlatRecords& freshRecords() const { return records_.fresh; }
  // Records written from `first` on go into a flat buffer (an import's fresh
  // note blocks, which follow one another): no record of them is held alone.
  void holdFlatFrom(std::int64_t first) { records_.fresh.begin(first, recordLength(), 0); }
  // What was written to `record`, if it was.
  std::optional<std::span<const std::uint8_t>> stagedRecord(std::int64_t record) const;
  // What the file held at `record` before this append, where it is kept
  // (until the next record is kept).
  std::span<const std::uint8_t> original(std::int64_t record);
  dos::RecordFile& file() { return file_; }
  const std::string& name() const { return name_; }

 private:
  dos::RecordFile& file_;
  std::string name_;
  StagedRecords own_;
  StagedRecords& records_;
  std::span<const std::uint8_t> readAhead(std::int64_t record);  // see Reads::KeptWithNext

  dos::Bytes passedOn(std::int64_t record);           // see Reads::PassedOn

  bool keepsReads_ = true;
  bool readsAhead_ = false;
  bool passesThrough_ = false;
  std::optional<std::uint64_t> fileLength_;
  dos::Bytes zeros_;  // what a record past the file's end holds
  dos::Bytes window_;  // records read on from windowFirst_ (Reads::PassedOn)
  dos::Bytes run_;     // the last read ahead (Reads::KeptWithNext)
  std::int64_t windowFirst_ = 0;
};

}  // namespace append
