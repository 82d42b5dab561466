// The journal reader and the undo on any NOTEIN.UND beside a small database.
// With the first byte odd, every record's digest is made to check first, so
// that the reading goes past the digests into the records' fields: with its
// bit 1 set in the form of version 1.0.0, with its bit 2 set after every
// record is given the run id of the start as it reads. Neither
// may fail but as a failure of a file; what the reader keeps is consistent;
// and an undo leaves the notes sound.
#include <cstdio>
#include <cstdlib>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "journal/journal_records.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "note_chains.h"

namespace {

void fail(const char* finding) {
  std::fprintf(stderr, "journal finding: %s\n", finding);
  std::abort();
}

void putU64(dos::Bytes& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The run id of the start in the first record, as the reader takes its fields.
std::uint64_t startRunId(const dos::Bytes& bytes, journal::DigestForm form) {
  journal::StartRecord start;
  std::string text(bytes.begin() + 48, bytes.begin() + 304);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  const std::size_t newline = text.find('\n');
  start.stamp = text.substr(0, newline);
  if (newline != std::string::npos) start.what = text.substr(newline + 1);
  for (int i = 0; i < 8; ++i) start.notesLength |= static_cast<std::uint64_t>(bytes[32 + i]) << (8 * i);
  for (int i = 0; i < 8; ++i) start.sameStartNumber |= static_cast<std::uint64_t>(bytes[304 + i]) << (8 * i);
  return journal::runIdOf(start, form);
}

void sealEveryRecord(dos::Bytes& bytes, journal::DigestForm form, bool oneRunId) {
  constexpr std::size_t kRecord = journal::kJournalRecordLength;
  const std::uint64_t runId = bytes.size() >= kRecord ? startRunId(bytes, form) : 0;
  for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    if (oneRunId) putU64(bytes, at + 8, runId);
    putU64(bytes, at + 312, journal::bytesDigest(std::span<const std::uint8_t>(bytes).subspan(at, 312), form));
  }
}

paftools::Database database() {
  paftools::DatabaseBuilder builder;
  for (int rin = 1; rin <= 4; ++rin) {
    paftools::Person p;
    p.surname = "Smith";
    p.givenName = "Ann";
    if (rin % 2 == 0) p.notes = {"Kept from before."};
    builder.add(p);
  }
  return builder.build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64 * journal::kJournalRecordLength) return 0;
  dos::Bytes journal(data + 1, data + size);
  if (data[0] & 1)
    sealEveryRecord(journal, data[0] & 2 ? journal::DigestForm::Bytewise : journal::DigestForm::Lanes, data[0] & 4);
  journal::JournalContents read = journal::readJournalBytes(journal);
  for (std::size_t b = 0; b < read.batches.size(); ++b) {
    if (read.batches[b].seal.number != b + 1) fail("batches out of order");
    if (read.batches[b].seal.writes != read.batches[b].writes.size()) fail("a batch not as its seal counts");
  }
  if (read.finalSeal && read.finalSeal->batches != read.batches.size() && read.damage.empty())
    fail("a run's seal not as its batches");
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  paftools::DatabaseBuilder::write(database(), files, "PAF\\");
  files.setFile("PAF\\NOTEIN.UND", journal);
  try {
    journal::undoLastImport(files, "PAF\\", "later");
  } catch (const dos::Failure&) {
    return 0;
  }
  if (!paftools::checkNotes(files, "PAF\\").empty()) fail("an undo left the notes unsound");
  return 0;
}
