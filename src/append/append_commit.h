#pragma once
// Bringing staged appends onto the disk so that the database stays sound at
// every moment: a run cut off anywhere leaves every note pad either exactly as
// it was or with the whole new text. One commit brings one individual's
// append, or a batch of them (group commit, see group_commit.h).
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "append/staged_record_file.h"
#include "journal/undo_journal.h"

namespace append {

// The note pads the appends change: each either continues an existing pad
// after its last block or starts a new one from an individual record.
struct AppendedPads {
  std::set<std::int32_t> lastBlocks;  // the old last blocks of the pads that grow
  // The individual records that get a notesRef, in order, each once: one a
  // new pad, and a run adds them in RIN order, at the end.
  std::vector<std::int64_t> newPadRecords;
  void addNewPad(std::int64_t record);
  bool isNewPad(std::int64_t record) const;
};

struct StagedAppend {
  StagedRecordFile& notes;
  // notes2.dat once more, as 256-byte note blocks (block b is record b + 1).
  dos::RecordFile& noteBlocks;
  StagedRecordFile& indiv;
  // highestBlock before the first of the appends.
  std::int64_t oldHighestBlock;
  const AppendedPads& pads;
};

// The writes of a commit in the three phases below, each with the bytes its
// record holds now: what the undo journal keeps before the first of them.
struct CommitPlan {
  CommitPlan() = default;
  CommitPlan(const CommitPlan&) = delete;  // its writes point into it
  CommitPlan(CommitPlan&&) = default;

  std::vector<journal::JournalWrite> fresh;    // 256-byte note blocks past the old highestBlock
  std::vector<journal::JournalWrite> header;   // notes2.dat record 1, when it changes
  std::vector<journal::JournalWrite> linking;  // the old last blocks, and the individual records of new pads
  // What the writes' records held before, but for fresh blocks past the end
  // of the file, which held zeros and share one block of them, and for
  // individual records, which the batch keeps as they were; and what a
  // write puts where the batch does not hold it in one piece (an old last
  // block's two records). The plan lives no longer than its batch.
  std::deque<dos::Bytes> before;
};
// Fails, before anything is written, when the append touched a record it has
// no business with.
CommitPlan planCommit(const StagedAppend& append);

// Writes the planned records in three phases, each flushed before the next:
//  1. the fresh blocks past the old highestBlock, which nothing refers to yet
//     (blocks that follow one another in one write of up to 256 KB);
//  2. the notes header with the raised highestBlock;
//  3. the one write per note pad that makes the new text part of it: its old
//     last block whole (its text and its nextBlock in a single 256-byte
//     write, which lies within one disk sector), or for a new note pad the
//     individual record with its notesRef; then notes2.dat and indiv2.dat
//     flushed.
// Until its third-phase write each note pad reads as before; after it, with
// the new text. When a write fails, what the commit had overwritten is put back
// (newest first) and the failure goes on; the only trace left is blocks past
// the old end that no chain uses.
void commitAppend(const StagedAppend& append, const CommitPlan& plan);

}  // namespace append
