#pragma once
// Group commit of an all-individuals run. Each individual's import is worked
// out as before, but its writes join a batch held in memory instead of going
// to the disk; the batch is committed as one unit (commitAppend, in its three
// phases) when it holds the run's batchIndividuals individuals or about 4 MB of
// records, when the run ends, and before the run stops for any reason. A
// one-individual import is a batch of one, committed in its own step.
//
// Each import reads through the batch, so that it sees the header and the
// records as the earlier individuals of the batch left them. An import that
// fails or is refused adds nothing to the batch.
//
// What a power cut leaves: every batch committed before it whole, every note
// pad of the batch under way either as before or with the whole text.
#include <functional>
#include <optional>
#include <string>

#include "append/append_commit.h"
#include "session/session.h"

namespace append {

struct Batch {
  // The session values as the batch began: its files, and for its journal
  // the text and the run. A failure between two individuals may leave the
  // session's own reset.
  session::SessionSettings settings;
  StagedRecords indiv, notes;
  std::int64_t oldHighestBlock = 0;  // as the batch's first individual found it
  AppendedPads pads;
  double firstRin = 0;
  double lastRin = 0;  // the last individual it holds
  std::size_t individuals = 0;
  std::size_t bytes = 0;  // of the records written
  // Where each import of the batch stages its own writes before they join
  // the batch: emptied for each, its room kept.
  StagedRecords importIndiv, importNotes;
};

// A batch begun for settings.currentRin.
Batch beginBatch(const session::SessionSettings& settings);

// The staged writes of RIN `rin` join the batch (its fresh note blocks in one
// piece, after the batch's own): `lastBlock` is
// the old last block of the pad it grew, or none for a new pad (whose
// individual record is then among `indiv`).
// `highestBlock` is the header's count as the import found it.
void addToBatch(Batch& batch, const RecordMap& indiv, const StagedRecords& notes, std::optional<std::int32_t> lastBlock,
                double rin, std::int64_t highestBlock);

// It holds `mostIndividuals` individuals, or about 4 MB of records.
bool batchFull(const Batch& batch, std::size_t mostIndividuals);

// What a commit does after working out its writes and before the first of
// them: its batch into the run's journal, on the disk (run_journal.h), given
// the commit's plan and the two files' lengths as it found them.
using BeforeFirstWrite =
    std::function<void(const CommitPlan& plan, std::uint64_t indivLength, std::uint64_t notesLength)>;

// Commits the batch on the open files, `journal` before its first write. On a
// failure what it wrote is put back and the failure goes on.
void commitBatch(Batch& batch, dos::RecordFile& indiv, dos::RecordFile& notes, const BeforeFirstWrite& journal);

}  // namespace append
