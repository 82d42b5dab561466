#pragma once
// Bringing a staged append onto the disk so that the database stays sound at
// every moment: a run cut off anywhere leaves every note pad whole.
#include <cstdint>
#include <optional>

#include "append/staged_record_file.h"

namespace append {

struct StagedAppend {
  StagedRecordFile& notes;
  StagedRecordFile& indiv;
  std::int64_t oldHighestBlock;
  // The last block of the existing note pad; none for a new note pad.
  std::optional<std::int32_t> lastBlock;
};

// Writes the staged records in an order in which every state in between is a
// sound database, flushing between the phases:
//  1. the fresh blocks past the old highestBlock, which nothing refers to yet;
//  2. the notes header with the raised highestBlock;
//  3. the old last block's records, its nextBlock still 0, so the note pad
//     still ends there (first record, then second, each flushed);
//  4. the one link that makes the new text part of the note pad: the old last
//     block's nextBlock, or the individual's notesRef.
// When a write fails, what the commit had overwritten is put back (newest
// first) and the failure goes on; the only trace left is blocks past the old
// end that no chain uses.
void commitAppend(const StagedAppend& append);

}  // namespace append
