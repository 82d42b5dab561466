#include "append/group_commit.h"

#include "dos/record_files.h"
#include "paf/individual_file.h"
#include "paf/notes_file.h"

namespace append {

namespace {

// The records a batch holds, with what the files held before, stay well
// within the program's few MB.
constexpr std::size_t kBatchBytes = 4 << 20;

}  // namespace

Batch beginBatch(const session::SessionSettings& settings) {
  Batch batch;
  batch.settings = settings;
  batch.firstRin = settings.currentRin;
  return batch;
}

namespace {

// A run goes through the individuals in RIN order, so most records come
// after every record held (the header, record 1, is found at the front) and
// join at the end; those of fresh blocks go into the batch's flat buffer of
// them.
void hold(StagedRecords& held, const RecordMap& written, std::size_t& bytes) {
  for (const auto& [record, recordBytes] : written) {
    bytes += recordBytes.size();
    if (held.fresh.takes(record)) held.fresh.put(record, recordBytes);
    else held.written.put(record, recordBytes);
  }
}

}  // namespace

void addToBatch(Batch& batch, const RecordMap& indiv, const StagedRecords& notes, std::optional<std::int32_t> lastBlock,
                double rin, std::int64_t highestBlock) {
  if (batch.individuals == 0) {
    batch.oldHighestBlock = highestBlock;
    // Room for a full batch and its last individual's text at most, made once.
    batch.notes.fresh.begin(paf::NotesFile::firstRecordOf(static_cast<std::int32_t>(highestBlock + 1)),
                            paf::kNotesRecordLength, kBatchBytes + (256 << 10));
  }
  hold(batch.indiv, indiv, batch.bytes);
  hold(batch.notes, notes.written, batch.bytes);
  batch.notes.fresh.putAll(notes.fresh);
  batch.bytes += notes.fresh.heldCount() * paf::kNotesRecordLength;
  if (!lastBlock) batch.pads.addNewPad(paf::rinRecord(rin));
  // A pad the batch has grown already (a list's second text for one RIN)
  // ends in a block of the batch's own, which goes with the fresh ones.
  else if (*lastBlock <= batch.oldHighestBlock) batch.pads.lastBlocks.insert(*lastBlock);
  batch.individuals += 1;
  batch.lastRin = rin;
}

bool batchFull(const Batch& batch, std::size_t mostIndividuals) {
  return batch.individuals >= mostIndividuals || batch.bytes >= kBatchBytes;
}

void commitBatch(Batch& batch, dos::RecordFile& indivFile, dos::RecordFile& notesFile,
                 const BeforeFirstWrite& journal) {
  const session::SessionSettings& set = batch.settings;
  StagedRecordFile indiv(indivFile, set.indivFile, batch.indiv);
  StagedRecordFile notes(notesFile, set.notesFile, batch.notes);
  dos::GroupedRecords blocks(notesFile, 2, set.notesFile);
  StagedAppend append{notes, blocks, indiv, batch.oldHighestBlock, batch.pads};
  CommitPlan plan = planCommit(append);
  journal(plan, indivFile.length(), notesFile.length());
  commitAppend(append, plan);
}

}  // namespace append
