#pragma once
// Bringing a staged append onto the disk so that the database stays sound at
// every moment: a run cut off anywhere leaves every note pad either exactly as
// it was or with the whole new text.
#include <cstdint>
#include <optional>

#include <vector>

#include "append/staged_record_file.h"
#include "append/undo_journal.h"

namespace append {

struct StagedAppend {
  StagedRecordFile& notes;
  // notes2.dat once more, as 256-byte note blocks (block b is record b + 1).
  dos::RecordFile& noteBlocks;
  StagedRecordFile& indiv;
  std::int64_t oldHighestBlock;
  // The last block of the existing note pad; none for a new note pad.
  std::optional<std::int32_t> lastBlock;
};

// The writes of a commit in the three phases below, each with the bytes its
// record holds now: what the undo journal keeps before the first of them.
struct CommitPlan {
  std::vector<JournalWrite> fresh;    // 256-byte note blocks past the old highestBlock
  std::vector<JournalWrite> header;   // notes2.dat record 1, when it changes
  std::vector<JournalWrite> linking;  // the old last block, or the individual record
  std::vector<JournalWrite> all() const;
};
// Fails, before anything is written, when the append touched a record it has
// no business with.
CommitPlan planCommit(const StagedAppend& append);

// Writes the planned records in three phases, each flushed before the next:
//  1. the fresh blocks past the old highestBlock, which nothing refers to yet;
//  2. the notes header with the raised highestBlock;
//  3. the one write that makes the new text part of the note pad: the old
//     last block whole (its text and its nextBlock in a single 256-byte
//     write, which lies within one disk sector), or for a new note pad the
//     individual record with its notesRef.
// Until the third phase the note pads read as before; after it, with the new
// text. When a write fails, what the commit had overwritten is put back
// (newest first) and the failure goes on; the only trace left is blocks past
// the old end that no chain uses.
void commitAppend(const StagedAppend& append, const CommitPlan& plan);

}  // namespace append
