#pragma once
// The records of NOTEIN.UND, typed by kind, and their 320 bytes on the disk
// (the layout is in docs/file-formats.md). Every record carries the run id of
// its journal, its own index and a digest of its bytes, so that a record
// torn, lost, flipped or taken from another journal does not decode.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dos/file_system.h"

namespace journal {

inline constexpr std::size_t kJournalRecordLength = 320;
// The most bytes a record keeps of what a written record held before.
inline constexpr std::size_t kJournalDataLength = 256;

enum class JournalFile : std::uint8_t { Individuals = 1, Notes = 2 };

// Where a write stands in its batch's commit: the fresh blocks first, then the
// notes header, then the records that link the new text into the pads.
enum class WritePhase : std::uint8_t { Fresh = 'F', Header = 'H', Linking = 'L' };

enum class RunEnding : std::uint8_t { Finished = 1, Stopped = 2, CutOff = 3 };

// Which digest a journal's records, run id and written bytes are kept by.
// Lanes: eight bytes at a time in four lanes, what imports write now.
// Bytewise: a byte at a time, what version 1.0.0 wrote; its journals have no
// fresh-block records. The undo reads both, each journal held to one form.
enum class DigestForm : std::uint8_t { Lanes, Bytewise };

// The first record: the run as a whole.
struct StartRecord {
  std::string stamp;  // the date and time of the import, as its log line begins
  std::string what;   // a short line: the text file and the RINs
  std::uint64_t indivLength = 0;  // indiv2.dat before the run
  std::uint64_t notesLength = 0;  // notes2.dat before the run
  bool notesExisted = true;       // false: the run made notes2.dat
  // Which of the imports begun at this date and time with this text and
  // these RINs this one is, as NOTEIN.LOG tells them when it begins (1 for
  // the first), so that the undo knows its log line among theirs; 0 when the
  // log could not be read, and in a journal of an older version.
  std::uint64_t sameStartNumber = 0;
};

// One record a batch is about to write.
struct WriteRecord {
  JournalFile file = JournalFile::Notes;
  WritePhase phase = WritePhase::Linking;
  std::int64_t record = 0;       // numbered from 1 in units of before.size()
  dos::Bytes before;             // what it held before the batch; its length is the unit
  std::uint64_t afterDigest = 0; // of what the batch writes there
};

// Fresh records one after another that held only zeros before the batch
// (note blocks past the end of notes2.dat): one journal record for up to
// kFreshPerRecord of them, each kept by the digest of what the batch writes
// there. The undo reads it as that many write records.
inline constexpr std::size_t kFreshPerRecord = 32;
struct FreshRecords {
  JournalFile file = JournalFile::Notes;
  std::size_t unit = 256;         // the record unit in bytes
  std::int64_t firstRecord = 0;   // numbered from 1 in units of `unit`
  std::vector<std::uint64_t> afterDigests;  // 1 to kFreshPerRecord, in record order
};

// The end of a batch: its records are all on the disk before its first write.
struct BatchSeal {
  std::uint64_t number = 0;  // from 1
  std::uint64_t writes = 0;  // the records the batch writes (a FreshRecords counts each of its records)
  double firstRin = 0, lastRin = 0;
  std::uint64_t indivLengthAfter = 0, notesLengthAfter = 0;
};

// The end of the run, after its last batch's writes reached the disk.
struct FinalSeal {
  RunEnding ending = RunEnding::Finished;
  std::uint64_t batches = 0;
};

// Written by the undo before its first write: from here on records may hold
// what they held before the run.
struct UndoMark {};

using JournalRecord = std::variant<StartRecord, WriteRecord, FreshRecords, BatchSeal, FinalSeal, UndoMark>;

// The start as its record keeps it: the text of its date and time and what
// it imports cut to the bytes the record holds.
StartRecord keptStart(const StartRecord& start);

// The run id of a journal: it ties every record to its start.
std::uint64_t runIdOf(const StartRecord& start, DigestForm form = DigestForm::Lanes);

// Appends the 320 bytes of `record` to `out`.
void encodeRecord(const JournalRecord& record, std::uint64_t runId, std::uint64_t index, dos::Bytes& out,
                  DigestForm form = DigestForm::Lanes);
// The same for a write record, its before bytes taken where they are.
void encodeWrite(JournalFile file, WritePhase phase, std::int64_t record, std::span<const std::uint8_t> before,
                 std::uint64_t afterDigest, std::uint64_t runId, std::uint64_t index, dos::Bytes& out,
                 DigestForm form = DigestForm::Lanes);

struct DecodedRecord {
  std::uint64_t runId = 0;
  JournalRecord record;
};
// Nothing for bytes that are not a whole record of this program at `index`
// (from 0), or whose digest does not check in `form`.
std::optional<DecodedRecord> decodeRecord(std::span<const std::uint8_t> bytes, std::uint64_t index,
                                          DigestForm form = DigestForm::Lanes);

// The digest a write record keeps of the bytes written.
std::uint64_t bytesDigest(std::span<const std::uint8_t> bytes, DigestForm form = DigestForm::Lanes);

}  // namespace journal
