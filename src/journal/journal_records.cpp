#include "journal/journal_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace journal {

namespace {

// Every record is 320 bytes:
//   0-3 "NUND"; 4 kind; 5 file; 6-7 record unit; 8-15 run id; 16-23 index;
//   24-31 and 32-39 two numbers; 40 a small field; 48-303 up to 256 data bytes;
//   304-311 a count; 312-319 the digest of bytes 0-311.
constexpr std::size_t kDataOffset = 48;
constexpr std::size_t kCountOffset = 304;
constexpr std::size_t kDigestOffset = 312;
// Far past the last record of any database file, and low enough that a
// record's byte offset fits in 64 bits: a record number above it is no
// journal of this program's.
constexpr std::int64_t kHighestRecord = std::int64_t{1} << 40;
constexpr std::uint8_t kStart = 'S', kWrite = 'W', kFresh = 'B', kBatchSeal = 'E', kFinalSeal = 'F', kUndoMark = 'U';

void putU64(std::uint8_t* bytes, std::size_t offset, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t getU64(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// Eight bytes from `data`, the first the least significant.
std::uint64_t wordAt(const std::uint8_t* data) {
  std::uint64_t word;
  std::memcpy(&word, data, 8);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
    word = swapped;
  }
  return word;
}

constexpr std::uint64_t kLaneFactor = 0x9E3779B97F4A7C15ULL;

// One word into a lane: a bijection of the lane for a given word, so that a
// change within one word always changes the digest.
std::uint64_t takeWord(std::uint64_t lane, std::uint64_t word) { return std::rotl((lane ^ word) * kLaneFactor, 29); }

std::uint64_t finalMix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDULL;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ULL;
  return x ^ (x >> 33);
}

// A digest of every record's bytes and of every block a batch writes: eight
// bytes at a time in four lanes that do not wait on one another, so that a
// batch of megabytes costs little beside writing it.
std::uint64_t lanesDigestOf(const std::uint8_t* data, std::size_t size) {
  // Four lanes in four variables, which the compiler keeps in registers.
  std::uint64_t a = 0x243F6A8885A308D3ULL, b = 0x13198A2E03707344ULL, c = 0xA4093822299F31D0ULL,
                d = 0x082EFA98EC4E6C89ULL;
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    a = takeWord(a, wordAt(data + at));
    b = takeWord(b, wordAt(data + at + 8));
    c = takeWord(c, wordAt(data + at + 16));
    d = takeWord(d, wordAt(data + at + 24));
  }
  std::uint64_t lanes[4] = {a, b, c, d};
  int lane = 0;
  for (; at + 8 <= size; at += 8, ++lane) lanes[lane] = takeWord(lanes[lane], wordAt(data + at));
  if (at < size) {
    std::uint8_t last[8] = {};
    std::memcpy(last, data + at, size - at);
    lanes[lane] = takeWord(lanes[lane], wordAt(last));
  }
  std::uint64_t digest = finalMix(size);
  for (std::uint64_t value : lanes) digest = finalMix(digest ^ value);
  return digest;
}

// The digest version 1.0.0 kept its journals by (FNV-1a, 64 bits), read so
// that an import made with it can still be undone.
std::uint64_t bytewiseDigestOf(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ULL;
  return hash;
}

std::uint64_t digestOf(const std::uint8_t* data, std::size_t size, DigestForm form) {
  return form == DigestForm::Bytewise ? bytewiseDigestOf(data, size) : lanesDigestOf(data, size);
}

// The fields every kind shares, laid into a fresh record at the end of `out`.
std::uint8_t* newRecord(std::uint8_t kind, std::uint64_t runId, std::uint64_t index, dos::Bytes& out) {
  const std::size_t at = out.size();
  out.resize(at + kJournalRecordLength, 0);
  std::uint8_t* bytes = out.data() + at;
  std::copy_n("NUND", 4, bytes);
  bytes[4] = kind;
  putU64(bytes, 8, runId);
  putU64(bytes, 16, index);
  return bytes;
}

void sealDigest(std::uint8_t* bytes, DigestForm form) {
  putU64(bytes, kDigestOffset, digestOf(bytes, kDigestOffset, form));
}

void putData(std::uint8_t* bytes, std::span<const std::uint8_t> data) {
  std::copy_n(data.begin(), std::min(data.size(), kJournalDataLength), bytes + kDataOffset);
}

std::string startText(const StartRecord& start) { return start.stamp + '\n' + start.what; }

struct Encoder {
  std::uint64_t runId, index;
  dos::Bytes& out;
  DigestForm form;

  void operator()(const StartRecord& start) const {
    std::uint8_t* bytes = newRecord(kStart, runId, index, out);
    std::string text = startText(start);
    putData(bytes, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    putU64(bytes, 24, start.indivLength);
    putU64(bytes, 32, start.notesLength);
    bytes[40] = start.notesExisted ? 1 : 0;
    putU64(bytes, kCountOffset, start.sameStartNumber);
    sealDigest(bytes, form);
  }
  void operator()(const WriteRecord& write) const {
    encodeWrite(write.file, write.phase, write.record, write.before, write.afterDigest, runId, index, out, form);
  }
  void operator()(const FreshRecords& fresh) const {
    std::uint8_t* bytes = newRecord(kFresh, runId, index, out);
    bytes[5] = static_cast<std::uint8_t>(fresh.file);
    bytes[6] = static_cast<std::uint8_t>(fresh.unit);
    bytes[7] = static_cast<std::uint8_t>(fresh.unit >> 8);
    putU64(bytes, 24, static_cast<std::uint64_t>(fresh.firstRecord));
    const std::size_t count = std::min(fresh.afterDigests.size(), kFreshPerRecord);
    putU64(bytes, 32, count);
    bytes[40] = static_cast<std::uint8_t>(WritePhase::Fresh);
    for (std::size_t i = 0; i < count; ++i) putU64(bytes, kDataOffset + 8 * i, fresh.afterDigests[i]);
    sealDigest(bytes, form);
  }
  void operator()(const BatchSeal& seal) const {
    std::uint8_t* bytes = newRecord(kBatchSeal, runId, index, out);
    putU64(bytes, 24, seal.indivLengthAfter);
    putU64(bytes, 32, seal.notesLengthAfter);
    putU64(bytes, kDataOffset, seal.number);
    putU64(bytes, kDataOffset + 8, std::bit_cast<std::uint64_t>(seal.firstRin));
    putU64(bytes, kDataOffset + 16, std::bit_cast<std::uint64_t>(seal.lastRin));
    putU64(bytes, kCountOffset, seal.writes);
    sealDigest(bytes, form);
  }
  void operator()(const FinalSeal& seal) const {
    std::uint8_t* bytes = newRecord(kFinalSeal, runId, index, out);
    putU64(bytes, 24, seal.batches);
    bytes[40] = static_cast<std::uint8_t>(seal.ending);
    sealDigest(bytes, form);
  }
  void operator()(const UndoMark&) const { sealDigest(newRecord(kUndoMark, runId, index, out), form); }
};

std::optional<JournalRecord> startOf(std::span<const std::uint8_t> bytes) {
  StartRecord start;
  auto data = bytes.subspan(kDataOffset, kJournalDataLength);
  std::string text(data.begin(), std::find(data.begin(), data.end(), 0));
  auto newline = text.find('\n');
  start.stamp = text.substr(0, newline);
  if (newline != std::string::npos) start.what = text.substr(newline + 1);
  start.indivLength = getU64(bytes, 24);
  start.notesLength = getU64(bytes, 32);
  start.notesExisted = bytes[40] != 0;
  start.sameStartNumber = getU64(bytes, kCountOffset);
  return start;
}

std::optional<JournalRecord> writeOf(std::span<const std::uint8_t> bytes) {
  WriteRecord write;
  const std::size_t unit = bytes[6] | (bytes[7] << 8);
  const std::uint8_t phase = bytes[40];
  if (bytes[5] != 1 && bytes[5] != 2) return std::nullopt;
  if (unit == 0 || unit > kJournalDataLength) return std::nullopt;
  if (phase != 'F' && phase != 'H' && phase != 'L') return std::nullopt;
  write.file = static_cast<JournalFile>(bytes[5]);
  write.phase = static_cast<WritePhase>(phase);
  write.record = static_cast<std::int64_t>(getU64(bytes, 24));
  if (write.record < 1 || write.record > kHighestRecord) return std::nullopt;
  write.afterDigest = getU64(bytes, 32);
  write.before.assign(bytes.begin() + kDataOffset, bytes.begin() + kDataOffset + static_cast<std::ptrdiff_t>(unit));
  return write;
}

std::optional<JournalRecord> freshOf(std::span<const std::uint8_t> bytes) {
  FreshRecords fresh;
  const std::size_t unit = bytes[6] | (bytes[7] << 8);
  const std::uint64_t count = getU64(bytes, 32);
  if (bytes[5] != 1 && bytes[5] != 2) return std::nullopt;
  if (unit == 0 || unit > kJournalDataLength) return std::nullopt;
  if (bytes[40] != static_cast<std::uint8_t>(WritePhase::Fresh)) return std::nullopt;
  if (count == 0 || count > kFreshPerRecord) return std::nullopt;
  fresh.file = static_cast<JournalFile>(bytes[5]);
  fresh.unit = unit;
  fresh.firstRecord = static_cast<std::int64_t>(getU64(bytes, 24));
  if (fresh.firstRecord < 1 || fresh.firstRecord > kHighestRecord) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) fresh.afterDigests.push_back(getU64(bytes, kDataOffset + 8 * i));
  return fresh;
}

std::optional<JournalRecord> batchSealOf(std::span<const std::uint8_t> bytes) {
  BatchSeal seal;
  seal.indivLengthAfter = getU64(bytes, 24);
  seal.notesLengthAfter = getU64(bytes, 32);
  seal.number = getU64(bytes, kDataOffset);
  seal.firstRin = std::bit_cast<double>(getU64(bytes, kDataOffset + 8));
  seal.lastRin = std::bit_cast<double>(getU64(bytes, kDataOffset + 16));
  seal.writes = getU64(bytes, kCountOffset);
  return seal;
}

std::optional<JournalRecord> finalSealOf(std::span<const std::uint8_t> bytes) {
  if (bytes[40] < 1 || bytes[40] > 3) return std::nullopt;
  return FinalSeal{static_cast<RunEnding>(bytes[40]), getU64(bytes, 24)};
}

}  // namespace

std::uint64_t bytesDigest(std::span<const std::uint8_t> bytes, DigestForm form) {
  return digestOf(bytes.data(), bytes.size(), form);
}

StartRecord keptStart(const StartRecord& start) {
  dos::Bytes bytes;
  Encoder{0, 0, bytes, DigestForm::Lanes}(start);
  return std::get<StartRecord>(*startOf(bytes));
}

std::uint64_t runIdOf(const StartRecord& start, DigestForm form) {
  // Of the start as its record holds it, so that the id read back from the
  // journal is the one its records were written with. Two imports begun
  // alike before the same notes2.dat differ by their number among such.
  std::string text = startText(start);
  text.resize(std::min(text.size(), kJournalDataLength));
  return digestOf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), form) ^ start.notesLength ^
         start.sameStartNumber * kLaneFactor;
}

void encodeRecord(const JournalRecord& record, std::uint64_t runId, std::uint64_t index, dos::Bytes& out,
                  DigestForm form) {
  std::visit(Encoder{runId, index, out, form}, record);
}

void encodeWrite(JournalFile file, WritePhase phase, std::int64_t record, std::span<const std::uint8_t> before,
                 std::uint64_t afterDigest, std::uint64_t runId, std::uint64_t index, dos::Bytes& out,
                 DigestForm form) {
  std::uint8_t* bytes = newRecord(kWrite, runId, index, out);
  const std::size_t unit = std::min(before.size(), kJournalDataLength);
  bytes[5] = static_cast<std::uint8_t>(file);
  bytes[6] = static_cast<std::uint8_t>(unit);
  bytes[7] = static_cast<std::uint8_t>(unit >> 8);
  putU64(bytes, 24, static_cast<std::uint64_t>(record));
  putU64(bytes, 32, afterDigest);
  bytes[40] = static_cast<std::uint8_t>(phase);
  putData(bytes, before);
  sealDigest(bytes, form);
}

std::optional<DecodedRecord> decodeRecord(std::span<const std::uint8_t> bytes, std::uint64_t index,
                                          DigestForm form) {
  if (bytes.size() != kJournalRecordLength || !std::equal(bytes.begin(), bytes.begin() + 4, "NUND")) return std::nullopt;
  if (getU64(bytes, kDigestOffset) != digestOf(bytes.data(), kDigestOffset, form)) return std::nullopt;
  if (getU64(bytes, 16) != index) return std::nullopt;
  std::optional<JournalRecord> record;
  switch (bytes[4]) {
    case kStart: record = startOf(bytes); break;
    case kWrite: record = writeOf(bytes); break;
    case kFresh:  // version 1.0.0 wrote none
      if (form == DigestForm::Lanes) record = freshOf(bytes);
      break;
    case kBatchSeal: record = batchSealOf(bytes); break;
    case kFinalSeal: record = finalSealOf(bytes); break;
    case kUndoMark: record = UndoMark{}; break;
    default: break;
  }
  if (!record) return std::nullopt;
  return DecodedRecord{getU64(bytes, 8), std::move(*record)};
}

}  // namespace journal
