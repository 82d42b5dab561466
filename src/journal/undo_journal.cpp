#include "journal/undo_journal.h"

#include <algorithm>
#include <span>

#include "dos/record_files.h"

namespace append {

namespace {

// Every journal record is 320 bytes (the layout is in docs/file-formats.md):
//   0-3 "NUND"; 4 kind; 5 file; 6-7 record unit; 8-15 run id; 16-23 index;
//   24-31 and 32-39 two numbers; 40 a flag; 48-303 up to 256 data bytes;
//   304-311 a count; 312-319 the digest of bytes 0-311.
constexpr std::size_t kRecordLength = 320;
constexpr std::size_t kDataOffset = 48;
constexpr std::size_t kDataLength = 256;
constexpr std::size_t kCountOffset = 304;
constexpr std::size_t kDigestOffset = 312;
constexpr char kStart = 'S', kWrite = 'W', kEnd = 'E';

void putU64(std::uint8_t* bytes, std::size_t offset, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t getU64(const dos::Bytes& bytes, std::size_t offset) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
  return value;
}

std::uint64_t digestOf(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ULL;
  return hash;
}

struct Fields {
  char kind = 0;
  std::uint8_t file = 0;
  std::uint16_t unit = 0;
  std::uint64_t runId = 0, index = 0, first = 0, second = 0, count = 0;
  bool flag = false;
  dos::Bytes data;
};

// Appends the record of `f` to `out`; its data bytes are `data` when given
// (a batch's old records are not copied into each Fields first).
void encodeInto(const Fields& f, dos::Bytes& out, std::span<const std::uint8_t> data) {
  const std::size_t at = out.size();
  out.resize(at + kRecordLength, 0);
  std::uint8_t* bytes = out.data() + at;
  std::copy_n("NUND", 4, bytes);
  bytes[4] = static_cast<std::uint8_t>(f.kind);
  bytes[5] = f.file;
  bytes[6] = static_cast<std::uint8_t>(f.unit);
  bytes[7] = static_cast<std::uint8_t>(f.unit >> 8);
  putU64(bytes, 8, f.runId);
  putU64(bytes, 16, f.index);
  putU64(bytes, 24, f.first);
  putU64(bytes, 32, f.second);
  bytes[40] = f.flag ? 1 : 0;
  std::copy_n(data.begin(), std::min(data.size(), kDataLength), bytes + kDataOffset);
  putU64(bytes, kCountOffset, f.count);
  putU64(bytes, kDigestOffset, digestOf(bytes, kDigestOffset));
}

dos::Bytes encode(const Fields& f) {
  dos::Bytes bytes;
  encodeInto(f, bytes, f.data);
  return bytes;
}

// Nothing for a record that is torn, lost or from another journal.
std::optional<Fields> decode(const dos::Bytes& bytes, std::uint64_t index) {
  if (bytes.size() != kRecordLength || !std::equal(bytes.begin(), bytes.begin() + 4, "NUND")) return std::nullopt;
  if (getU64(bytes, kDigestOffset) != digestOf(bytes.data(), kDigestOffset)) return std::nullopt;
  Fields f;
  f.kind = static_cast<char>(bytes[4]);
  f.file = bytes[5];
  f.unit = static_cast<std::uint16_t>(bytes[6] | (bytes[7] << 8));
  f.runId = getU64(bytes, 8);
  f.index = getU64(bytes, 16);
  f.first = getU64(bytes, 24);
  f.second = getU64(bytes, 32);
  f.flag = bytes[40] != 0;
  f.count = getU64(bytes, kCountOffset);
  f.data.assign(bytes.begin() + kDataOffset, bytes.begin() + kDataOffset + kDataLength);
  if (f.index != index || f.unit > kDataLength) return std::nullopt;
  return f;
}

std::string journalName(const std::string& dataDir) { return dataDir + kUndoFileName; }

std::string startText(const JournalStart& start) { return start.stamp + '\n' + start.what; }

JournalStart startOf(const Fields& f) {
  JournalStart start;
  std::string text(f.data.begin(), std::find(f.data.begin(), f.data.end(), 0));
  auto newline = text.find('\n');
  start.stamp = text.substr(0, newline);
  if (newline != std::string::npos) start.what = text.substr(newline + 1);
  start.indivLength = f.first;
  start.notesLength = f.second;
  start.notesExisted = f.flag;
  return start;
}

}  // namespace

std::uint64_t bytesDigest(const dos::Bytes& bytes) { return digestOf(bytes.data(), bytes.size()); }

UndoJournal UndoJournal::begin(dos::FileSystem& files, const std::string& dataDir, const JournalStart& start) {
  const std::string name = journalName(dataDir);
  files.replaceFile(name, "");
  auto file = files.openRecords(name, kRecordLength, dos::Access::ReadWrite);
  Fields f;
  f.kind = kStart;
  std::string text = startText(start);
  f.data.assign(text.begin(), text.end());
  f.first = start.indivLength;
  f.second = start.notesLength;
  f.flag = start.notesExisted;
  // The run id ties every record to this journal's start.
  f.runId = digestOf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) ^ start.notesLength;
  std::uint64_t runId = f.runId;
  file->write(1, encode(f));
  file->flush();
  return UndoJournal(std::move(file), runId, 1);
}

UndoJournal UndoJournal::resume(dos::FileSystem& files, const std::string& dataDir) {
  const std::string name = journalName(dataDir);
  auto file = files.openRecords(name, kRecordLength, dos::Access::ReadWrite);
  std::uint64_t count = file->length() / kRecordLength;
  std::optional<Fields> start = count ? decode(file->read(1), 0) : std::nullopt;
  std::optional<Fields> last = count ? decode(file->read(static_cast<std::int64_t>(count)), count - 1) : std::nullopt;
  if (!start || start->kind != kStart || !last || (last->kind != kEnd && last->kind != kStart) ||
      last->runId != start->runId || file->length() % kRecordLength != 0)
    throw dos::Failure(dos::FileOp::Check, name, "the undo journal is not whole");
  return UndoJournal(std::move(file), start->runId, count);
}

void UndoJournal::addBatch(std::initializer_list<const std::vector<JournalWrite>*> writes,
                           std::uint64_t indivLengthAfter, std::uint64_t notesLengthAfter) {
  // The batch's records go out a few hundred at a time: a batch of many
  // individuals costs a few system calls, and its buffer stays small enough
  // to be memory the program already has.
  constexpr std::size_t kRecordsPerWrite = 256;
  dos::Bytes out;
  out.reserve(kRecordsPerWrite * kRecordLength);
  auto writeOut = [&] {
    const auto first = static_cast<std::int64_t>(next_ + 1 - out.size() / kRecordLength);
    file_->writeRun(first, out);
    out.clear();
  };
  std::uint64_t count = 0;
  for (const std::vector<JournalWrite>* list : writes) {
    for (const JournalWrite& write : *list) {
      Fields f;
      f.kind = kWrite;
      f.file = static_cast<std::uint8_t>(write.file);
      f.unit = static_cast<std::uint16_t>(write.before.size());
      f.runId = runId_;
      f.index = next_++;
      f.first = static_cast<std::uint64_t>(write.record);
      f.second = bytesDigest(write.after);
      encodeInto(f, out, write.before);
      ++count;
      if (out.size() == kRecordsPerWrite * kRecordLength) writeOut();
    }
  }
  Fields end;
  end.kind = kEnd;
  end.runId = runId_;
  end.index = next_++;
  end.first = indivLengthAfter;
  end.second = notesLengthAfter;
  end.count = count;
  encodeInto(end, out, {});
  writeOut();
  file_->flush();
}

void UndoJournal::close() { file_->close(); }

std::optional<JournalContents> readJournal(dos::FileSystem& files, const std::string& dataDir) {
  const std::string name = journalName(dataDir);
  if (!files.probeLength(name, dos::Access::Read)) return std::nullopt;
  auto file = files.openRecords(name, kRecordLength, dos::Access::Read);
  const std::uint64_t count = file->length() / kRecordLength;
  std::optional<Fields> first = count ? decode(file->read(1), 0) : std::nullopt;
  if (!first || first->kind != kStart) {
    file->close();
    return std::nullopt;
  }
  JournalContents contents;
  contents.start = startOf(*first);
  JournalBatch pending;
  for (std::uint64_t index = 1; index < count; ++index) {
    std::optional<Fields> f = decode(file->read(static_cast<std::int64_t>(index + 1)), index);
    if (!f || f->runId != first->runId) break;  // a torn batch: its writes never began
    if (f->kind == kWrite) {
      pending.writes.push_back({static_cast<JournalFile>(f->file), static_cast<std::int64_t>(f->first),
                                dos::Bytes(f->data.begin(), f->data.begin() + f->unit), f->second});
    } else if (f->kind == kEnd && f->count == pending.writes.size()) {
      pending.indivLengthAfter = f->first;
      pending.notesLengthAfter = f->second;
      contents.batches.push_back(std::move(pending));
      pending = JournalBatch{};
    } else {
      break;
    }
  }
  file->close();
  return contents;
}

}  // namespace append
