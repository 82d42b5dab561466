#include "append/group_commit.h"

#include "append/import_run.h"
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
// join at the end. The records move over as they are, without a copy; those
// of fresh blocks go into the batch's flat buffer of them.
void hold(StagedRecords& held, std::map<std::int64_t, dos::Bytes>&& written, std::size_t& bytes) {
  auto& records = held.written;
  while (!written.empty()) {
    auto node = written.extract(written.begin());
    bytes += node.mapped().size();
    if (held.fresh.takes(node.key())) held.fresh.put(node.key(), node.mapped());
    else if (pastAllRecords(records, node.key())) records.insert(records.end(), std::move(node));
    else records.insert_or_assign(node.key(), std::move(node.mapped()));
  }
}

}  // namespace

void addToBatch(Batch& batch, std::map<std::int64_t, dos::Bytes>&& indiv, std::map<std::int64_t, dos::Bytes>&& notes,
                std::optional<std::int32_t> lastBlock, double rin, std::int64_t highestBlock) {
  if (batch.individuals == 0) {
    batch.oldHighestBlock = highestBlock;
    // Room for a full batch and its last individual's text at most, made once.
    batch.notes.fresh.begin(paf::NotesFile::firstRecordOf(static_cast<std::int32_t>(highestBlock + 1)),
                            paf::kNotesRecordLength, kBatchBytes + (256 << 10));
  }
  hold(batch.indiv, std::move(indiv), batch.bytes);
  hold(batch.notes, std::move(notes), batch.bytes);
  if (!lastBlock) batch.pads.newPadRecords.insert(batch.pads.newPadRecords.end(), paf::rinRecord(rin));  // RIN order
  // A pad the batch has grown already (a list's second text for one RIN)
  // ends in a block of the batch's own, which goes with the fresh ones.
  else if (*lastBlock <= batch.oldHighestBlock) batch.pads.lastBlocks.insert(*lastBlock);
  batch.individuals += 1;
  batch.lastRin = rin;
}

bool batchFull(const Batch& batch, std::size_t mostIndividuals) {
  return batch.individuals >= mostIndividuals || batch.bytes >= kBatchBytes;
}

void commitBatch(session::Session& s, Batch& batch, dos::RecordFile& indivFile, dos::RecordFile& notesFile) {
  if (batch.individuals == 0) return;
  const session::SessionSettings& set = batch.settings;
  StagedRecordFile indiv(indivFile, set.indivFile, batch.indiv);
  StagedRecordFile notes(notesFile, set.notesFile, batch.notes);
  dos::GroupedRecords blocks(notesFile, 2, set.notesFile);
  try {
    StagedAppend append{notes, blocks, indiv, batch.oldHighestBlock, batch.pads};
    CommitPlan plan = planCommit(append);
    journalCommit(s, set, plan, indivFile.length(), notesFile.length(), batch.firstRin, batch.lastRin);
    commitAppend(append, plan);
    s.run.written += static_cast<double>(batch.individuals);
    s.run.lastWrittenRin = batch.lastRin;
    s.textAdded = true;
  } catch (const dos::Failure&) {
    s.settings.currentRin = batch.firstRin;  // for the report of the stopped run
    throw;
  }
}

void settleBatch(session::Session& s, Batch& batch) noexcept {
  if (batch.individuals == 0) return;
  const double firstRin = batch.firstRin;
  // The batch's own files: a failure between two individuals may leave the
  // session's reset (see Batch).
  const session::SessionSettings& set = batch.settings;
  try {
    auto indiv = s.files.openRecords(set.indivFile, paf::kIndividualRecordLength, dos::Access::ReadWriteAlone);
    auto notes = s.files.openRecords(set.notesFile, paf::kNotesRecordLength, dos::Access::ReadWriteAlone);
    commitBatch(s, batch, *indiv, *notes);
    notes->close();
    indiv->close();
  } catch (const dos::Failure&) {
    // passed over: the failure that stopped the run is the one that goes on
    s.settings.currentRin = firstRin;
  }
}

}  // namespace append
