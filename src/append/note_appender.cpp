#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "append/group_commit.h"
#include "append/database_lock.h"
#include "text/note_limits.h"
#include "append/note_packer.h"
#include "append/progress_screen.h"
#include "append/run_text.h"
#include "append/staged_record_file.h"
#include "append/text_choice.h"
#include "text/text_character_set.h"
#include "append/text_import.h"
#include "dos/record_files.h"
#include "paf/individual_file.h"
#include "paf/note_pad_check.h"
#include "paf/notes_file.h"
#include "append/append.h"
#include "append/first_pass.h"
#include "console/screen.h"
#include "append/import_run.h"
#include "append/text_trial.h"

namespace append {

using session::allIndividuals;
using session::Session;
using session::SessionSettings;
using session::Step;

namespace {

// The two data files of one individual's import, open for its length only.
struct ImportFiles {
  std::unique_ptr<dos::RecordFile> indiv;
  std::uint64_t indivLength = 0;
  std::unique_ptr<dos::RecordFile> notes;

  void close() {
    notes->close();
    indiv->close();
  }
};

// Forms notesFile, and lastRin from the length of indiv2.dat.
ImportFiles openImportFiles(dos::FileSystem& fileSystem, SessionSettings& set) {
  set.notesFile = set.dataDir + "notes2.dat";
  ImportFiles files;
  files.indiv = fileSystem.openRecords(set.indivFile, paf::kIndividualRecordLength, dos::Access::ReadWriteAlone);
  files.indivLength = files.indiv->length();
  set.lastRin = paf::individualCountFromLength(files.indivLength);
  files.notes = dos::openOrCreateRecords(fileSystem, set.notesFile, paf::kNotesRecordLength);
  return files;
}

// Whether the whole 92-byte record of `rin` lies within indiv2.dat: a RIN past
// the end (or a part record at the end) is no individual, and writing its
// notesRef would grow the file.
bool holdsIndividual(const ImportFiles& files, double rin) {
  std::int64_t record = paf::rinRecord(rin);
  return record >= 2 && static_cast<std::uint64_t>(record) * paf::kIndividualRecordLength <= files.indivLength;
}

// The run goes on after this import: to the next RIN, or the next text of a list.
bool runGoesOn(const SessionSettings& set, const std::optional<session::ImportList>& list) {
  if (list) return !list->toFollow.empty();
  return allIndividuals(set) && set.currentRin < set.lastRin;
}

// A run over a list counts what all its texts stored.
void countListed(std::optional<session::ImportList>& listed, const session::RunRecord& run) {
  if (!listed) return;
  session::ImportList& list = *listed;
  list.linesStored += run.linesStored;
  list.linesDropped += run.linesDropped;
  list.plainForms += run.plainForms;
  list.leftOut += run.leftOut;
  if (!run.readAs.empty() && std::find(list.readAs.begin(), list.readAs.end(), run.readAs) == list.readAs.end())
    list.readAs.push_back(run.readAs);
}

// A text of a list that its pad already ends with, kept so: passed by, and
// the list goes on. The run counts `rin` among those it skipped.
bool passedByInList(std::optional<session::ImportList>& list, session::RunRecord& run, double rin) {
  if (!list || !list->passBy) return false;
  list->passBy = false;
  run.skipped.push_back(rin);
  return true;
}

// The last individual's import ends the run and writes its log entry.
Step afterImport(const RunState& state, ImportRun& run) {
  if (runGoesOn(state.settings, state.list)) return Step::NextIndividual;
  run.finish(state, "finished");
  return Step::FinishTitled;
}

// currentRin's pad, in a run over all individuals, by where the run's first
// pass found it ending (only its end matters to the import). The pass saw
// every pad of the run whole: a damaged one is skipped, or refused the run,
// before any import, so every individual an import reaches has its end here.
paf::PadEnd padEndOfFirstPass(const SessionSettings& set, const ImportRun& run) {
  const std::vector<std::int32_t>& ends = run.padEnds();
  const double rin = set.currentRin;
  if (!allIndividuals(set) || rin < 1 || rin > static_cast<double>(ends.size()) ||
      ends[static_cast<std::size_t>(rin) - 1] < 0)
    throw std::logic_error("an individual whose pad the first pass did not see whole");
  paf::PadEnd pad;
  pad.firstBlock = pad.lastBlock = ends[static_cast<std::size_t>(rin) - 1];
  return pad;
}

// The whole import against staged copies of the two data files, so that every
// failure that can be known (the chain, the text, the block limit) shows
// before the first write; its writes then join the batch (group_commit.h),
// whose commit brings them to the disk in an order in which each note pad
// changes in one single write. The copies lie over the batch, so the import
// sees what the batch's earlier individuals did, and adds nothing to it when
// it fails. `passed`: the pad as this call's first pass found it, when the
// pass ran here.
void importIntoNotePad(const session::Answerer& user, const RunState& state, ImportRun& run, ImportFiles& files,
                       const std::optional<paf::PadEnd>& passed) {
  SessionSettings& set = state.settings;
  session::RunRecord& record = state.record;
  Batch& batch = run.batch(set);
  StagedRecordFile batchIndiv(*files.indiv, set.indivFile, batch.indiv, StagedRecordFile::Reads::KeptWithNext);
  StagedRecordFile batchNotes(*files.notes, set.notesFile, batch.notes);
  StagedRecords& ownIndiv = batch.importIndiv;
  StagedRecords& ownNotes = batch.importNotes;
  ownIndiv.written.clear();
  ownNotes.written.clear();
  StagedRecordFile indiv(batchIndiv, set.indivFile, ownIndiv, StagedRecordFile::Reads::PassedThrough);
  StagedRecordFile notesRecords(batchNotes, set.notesFile, ownNotes, StagedRecordFile::Reads::PassedThrough);
  paf::NotesFile notes(notesRecords);

  std::int64_t highestBlock = notes.readHighestBlock();
  if (highestBlock < 0) throw dos::Failure(dos::FileOp::Check, set.notesFile, "highestBlock below 0");
  paf::PadEnd pad = passed ? *passed : padEndOfFirstPass(set, run);

  // Its fresh blocks, from the first past highestBlock, are held in one piece.
  notesRecords.holdFlatFrom(2 * (highestBlock + 1) + 1);
  NotePacker packer(notes, highestBlock + 1, set.notesFile, state.choices.longLines);
  std::optional<std::int32_t> lastBlock;
  if (!pad.hasNotes()) {
    packer.startNewPad();
    paf::setNotesRef(indiv, set.currentRin, static_cast<std::int32_t>(packer.currentBlock()));
  } else {
    lastBlock = pad.lastBlock;
    packer.continueAfter(*lastBlock);
  }

  const text::ImportText& text = *record.text;
  record.readAs = readingText(text.reading);
  HeldLines lines(text.lines);
  ProgressCount progress(user.screen, set, &run.progressFrame());
  PackedText packed = packText(lines, packer, set.noteLineCount, std::ref(progress));
  record.linesStored = packed.linesStored;
  record.plainForms = static_cast<double>(lines.tally().plainForms);
  record.leftOut = static_cast<double>(lines.tally().leftOut);
  record.linesDropped = packed.limitReached ? 1 + lines.linesAfter() : 0;
  record.storedInPads.add(record.linesStored);
  record.droppedInPads.add(record.linesDropped);
  if (packed.limitReached) showLineLimit(user, set);
  progress.finishing(packed.limitReached);
  packer.finish();
  addToBatch(batch, ownIndiv.written, ownNotes, lastBlock, set.currentRin, highestBlock);
}

}  // namespace

Step NoteAppender(Session& s, ImportRun& run) {
  SessionSettings& set = s.settings;
  if (!run.begin(s.files, set.indivFile)) return Step::DatabaseBusy;
  run.progressFrame().show(s.screen, set);
  const RunState state = runStateOf(s);
  run.start(state, s.clock);
  ImportFiles files = openImportFiles(s.files, set);
  // The text is read once per run, when it begins; every individual gets the
  // same lines, and each later one opens the file only to see that it is
  // still a regular file.
  if (s.run.text && s.run.text->textFile == set.textFile) {
    text::checkTextFileOpens(s.files, set.textFile);
  } else {
    RunText taken = readRunText(session::answererOf(s), s.files, set, {s.textChoice, s.textChoices, s.surveyedText});
    if (taken.quit) {
      run.finish(state, "quit before its first write");
      files.close();
      return *taken.quit;
    }
    if (taken.asked) {
      console::ClearScreen(s.screen);
      run.progressFrame().show(s.screen, set);
    }
    s.run.text = std::move(taken.text);
  }
  set.noteLineCount = 0;
  if (!holdsIndividual(files, set.currentRin)) {
    if (!allIndividuals(set))
      throw dos::Failure(dos::FileOp::Check, set.indivFile, "no individual record for this RIN");
    // All individuals: a part record at the end is no individual, and a file
    // without any individual record gets nothing, said plainly.
    if (set.lastRin < 1) showNoIndividuals(session::answererOf(s));
    run.commit(state, *files.indiv, *files.notes);
    files.close();
    return afterImport(state, run);
  }
  // The first pass, once per run and under this hold of the lock, however it
  // was got; it knows this individual's pad. Every text of a list passes it,
  // over what the list's earlier texts did, and so does every import into
  // one individual (it is the whole run).
  std::optional<paf::PadEnd> passed;
  if (!run.passedUnderThisHold() || s.importList || !allIndividuals(set)) {
    paf::PadEnd pad;
    Batch& batch = run.batch(set);
    StagedRecordFile indiv(*files.indiv, set.indivFile, batch.indiv, StagedRecordFile::Reads::PassedOn);
    StagedRecordFile notes(*files.notes, set.notesFile, batch.notes, StagedRecordFile::Reads::PassedOn);
    std::optional<PassStop> stopped = firstPassOfImport(session::answererOf(s), state, run, indiv, notes, pad);
    if (stopped) {
      run.finish(state, stopped->ending);
      if (s.importList) run.dropBatch();  // a list is written whole or not at all
      files.close();
      return stopped->next;
    }
    passed = pad;
  }
  if ((allIndividuals(set) && skippedInRun(s.run, set.currentRin)) ||
      passedByInList(s.importList, s.run, set.currentRin)) {
    if (!runGoesOn(set, s.importList)) run.commit(state, *files.indiv, *files.notes);
    files.close();
    return afterImport(state, run);
  }
  importIntoNotePad(session::answererOf(s), state, run, files, passed);
  countListed(s.importList, s.run);
  // A list is one batch, so that nothing is written before all of it is worked out.
  if (!runGoesOn(set, s.importList) || (!s.importList && run.batchFull())) run.commit(state, *files.indiv, *files.notes);
  files.close();
  return afterImport(state, run);
}

}  // namespace append
