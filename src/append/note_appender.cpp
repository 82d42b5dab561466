#include <algorithm>
#include <memory>
#include <optional>

#include "append/group_commit.h"
#include "append/damage_screen.h"
#include "append/database_lock.h"
#include "text/note_limits.h"
#include "append/note_packer.h"
#include "append/progress_screen.h"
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
#include "text/text_profile.h"
#include "append/text_trial.h"

namespace append {

using session::allIndividuals;
using session::Session;
using session::SessionSettings;
using session::Step;

namespace {

// The two data files of one individual's import, open for its length only.
// notes2.dat is opened once and read by records and by whole blocks.
struct ImportFiles {
  std::unique_ptr<dos::RecordFile> indiv;
  std::uint64_t indivLength = 0;
  std::unique_ptr<dos::RecordFile> notes;
  std::unique_ptr<dos::GroupedRecords> noteBlocks;  // the same file by whole blocks, for the commit

  void close() {
    notes->close();
    indiv->close();
  }
};

ImportFiles openImportFiles(Session& s) {
  SessionSettings& set = s.settings;
  set.notesFile = set.dataDir + "notes2.dat";
  ImportFiles files;
  files.indiv = s.files.openRecords(set.indivFile, paf::kIndividualRecordLength, dos::Access::ReadWriteAlone);
  files.indivLength = files.indiv->length();
  set.lastRin = paf::individualCountFromLength(files.indivLength);
  files.notes = dos::openOrCreateRecords(s.files, set.notesFile, paf::kNotesRecordLength);
  files.noteBlocks = std::make_unique<dos::GroupedRecords>(*files.notes, 2, set.notesFile);
  return files;
}

// The text is read once per run, when it begins; every individual gets the
// same lines, and each later one opens the file only to see that it is still
// a regular file. A text that changed since it was surveyed (or since the
// last import read it) is surveyed again before anything is written.
void takeRunText(Session& s) {
  const std::string& textFile = s.settings.textFile;
  if (s.run.text && s.run.text->textFile == textFile) return checkTextFileOpens(s.files, textFile);
  ReadingShare share(s.screen);
  std::shared_ptr<const ImportText> text = readTextFile(s.files, textFile, textReadingOf(s), std::ref(share));
  const ImportText* known = s.surveyedText.get();
  if (known && known->textFile == textFile && !(known->identity == text->identity)) {
    TextProfile again = textProfileOf(s.files, textFile, nullptr, std::ref(share));
    TextReading reading{*again.characterSet, text->reading.letters};
    chooseTextReading(s, reading);
    if (!(reading == text->reading)) text = readTextFile(s.files, textFile, reading, std::ref(share));
  }
  s.run.text = s.surveyedText = text;
}

// Whether the whole 92-byte record of `rin` lies within indiv2.dat: a RIN past
// the end (or a part record at the end) is no individual, and writing its
// notesRef would grow the file.
bool holdsIndividual(const ImportFiles& files, double rin) {
  std::int64_t record = paf::rinRecord(rin);
  return record >= 2 && static_cast<std::uint64_t>(record) * paf::kIndividualRecordLength <= files.indivLength;
}

// The run goes on after this import: to the next RIN, or the next text of a list.
bool runGoesOn(const Session& s) {
  const SessionSettings& set = s.settings;
  if (s.importList) return !s.importList->toFollow.empty();
  return allIndividuals(set) && set.currentRin < set.lastRin;
}

// A run over a list counts what all its texts stored.
void countListed(Session& s) {
  if (!s.importList) return;
  session::ImportList& list = *s.importList;
  list.linesStored += s.run.linesStored;
  list.linesDropped += s.run.linesDropped;
  list.plainForms += s.run.plainForms;
}

// A text of a list that its pad already ends with, kept so: passed by, and
// the list goes on.
bool passedByInList(Session& s) {
  if (!s.importList || !s.importList->passBy) return false;
  s.importList->passBy = false;
  s.run.skipped.push_back(s.settings.currentRin);
  return true;
}

// The last individual's import ends the run and writes its log entry.
Step afterImport(Session& s) {
  if (runGoesOn(s)) return Step::NextIndividual;
  endImportRun(s, "finished");
  return Step::FinishTitled;
}

// Why an all-individuals run stops at an individual after its first pass:
// the pad or the header as the run found them here (the first pass looked at
// every pad; this guards the individual's own pad once more).
struct Refusal {
  std::optional<paf::PadEnd> damagedPad;
  bool headerUndercounts = false;
};

// currentRin's pad by where the run's first pass found it ending (only its
// end matters to the import); nothing when the pass did not see it whole.
std::optional<paf::PadEnd> padEndOfFirstPass(const Session& s) {
  const std::vector<std::int32_t>& ends = s.run.padEnds;
  const double rin = s.settings.currentRin;
  if (!allIndividuals(s.settings) || rin < 1 || rin > static_cast<double>(ends.size())) return std::nullopt;
  std::int32_t lastBlock = ends[static_cast<std::size_t>(rin) - 1];
  if (lastBlock < 0) return std::nullopt;
  paf::PadEnd pad;
  pad.firstBlock = lastBlock;
  pad.lastBlock = lastBlock;
  return pad;
}

paf::PadEnd padOfRunRin(const Session& s, dos::RecordFile& indiv, paf::NotesFile& notes, std::int64_t highestBlock,
                        Refusal& refusal) {
  if (std::optional<paf::PadEnd> found = padEndOfFirstPass(s)) return *found;
  paf::PadEnd pad = paf::checkNotePad(notes, paf::readIndividual(indiv, s.settings.currentRin).notesRef,
                                      notes.records().length());
  if (pad.highestHeld > highestBlock) refusal.headerUndercounts = true;
  if (pad.damaged()) refusal.damagedPad = pad;
  return pad;
}

// The whole import against staged copies of the two data files, so that every
// failure that can be known (the chain, the text, the block limit) shows
// before the first write; its writes then join the batch (group_commit.h),
// whose commit brings them to the disk in an order in which each note pad
// changes in one single write. The copies lie over the batch, so the import
// sees what the batch's earlier individuals did, and adds nothing to it when
// it fails. Returns the refusal when the database's damage stops the import
// before it begins.
std::optional<Refusal> importIntoNotePad(Session& s, Batch& batch, ImportFiles& files,
                                         const std::optional<paf::PadEnd>& passed) {
  SessionSettings& set = s.settings;
  StagedRecordFile batchIndiv(*files.indiv, set.indivFile, batch.indiv);
  StagedRecordFile batchNotes(*files.notes, set.notesFile, batch.notes);
  StagedRecordFile indiv(batchIndiv, set.indivFile);
  StagedRecordFile notesRecords(batchNotes, set.notesFile);
  paf::NotesFile notes(notesRecords);

  std::int64_t highestBlock = notes.readHighestBlock();
  if (highestBlock < 0) throw dos::Failure(dos::FileOp::Check, set.notesFile, "highestBlock below 0");
  Refusal refusal;
  paf::PadEnd pad = passed ? *passed : padOfRunRin(s, indiv, notes, highestBlock, refusal);
  if (refusal.damagedPad || refusal.headerUndercounts) return refusal;

  NotePacker packer(notes, highestBlock + 1, set.notesFile, s.textChoices.longLines);
  std::optional<std::int32_t> lastBlock;
  if (!pad.hasNotes()) {
    packer.startNewPad();
    paf::setNotesRef(indiv, set.currentRin, static_cast<std::int32_t>(packer.currentBlock()));
  } else {
    lastBlock = pad.lastBlock;
    packer.continueAfter(*lastBlock);
  }

  const ImportText& text = *s.run.text;
  s.run.readAs = readingText(text.reading);
  HeldLines lines(text.lines);
  PackedText packed = packText(lines, packer, set.noteLineCount, [&] { showProgress(s.screen, set); });
  s.run.linesStored = packed.linesStored;
  s.run.plainForms = static_cast<double>(lines.tally().plainForms);
  s.run.leftOut = static_cast<double>(lines.tally().leftOut);
  s.run.linesDropped = packed.limitReached ? 1 + lines.linesAfter() : 0;
  if (packed.limitReached) showLineLimit(s);
  showFinishingProgress(s.screen, set);
  packer.finish();
  addToBatch(batch, indiv.takeStaged(), notesRecords.takeStaged(), lastBlock, set.currentRin, highestBlock);
  return std::nullopt;
}

Step refuse(Session& s, const Refusal& refusal) {
  endImportRun(s, refusal.damagedPad ? "refused before its first write: the note pad is damaged"
                                     : "refused before its first write: the notes header counts too few blocks");
  if (refusal.damagedPad) showDamagedPad(s, *refusal.damagedPad);
  else showUndercountingHeader(s);
  return Step::RestartWait;
}

}  // namespace

Step NoteAppender(Session& s, ImportRun& run) {
  SessionSettings& set = s.settings;
  if (!takeDatabaseLock(s, run)) return Step::DatabaseBusy;
  showProgressFrame(s.screen, set);
  beginImportRun(s);
  ImportFiles files = openImportFiles(s);
  takeRunText(s);
  set.noteLineCount = 0;
  if (!holdsIndividual(files, set.currentRin)) {
    if (!allIndividuals(set))
      throw dos::Failure(dos::FileOp::Check, set.indivFile, "no individual record for this RIN");
    // All individuals: a part record at the end is no individual, and a file
    // without any individual record gets nothing, said plainly.
    if (set.lastRin < 1) showNoIndividuals(s);
    run.commit(s, *files.indiv, *files.notes);
    files.close();
    return afterImport(s);
  }
  // The first pass, once per run and under this hold of the lock, however it
  // was got; it knows this individual's pad. Every text of a list passes it,
  // over what the list's earlier texts did.
  std::optional<paf::PadEnd> passed;
  if (s.run.gatedHold != run.hold() || s.importList) {
    paf::PadEnd pad;
    Batch& batch = run.batch(set);
    StagedRecordFile indiv(*files.indiv, set.indivFile, batch.indiv);
    StagedRecordFile notes(*files.notes, set.notesFile, batch.notes);
    std::optional<Step> stopped = firstPassOfImport(s, indiv, notes, pad);
    s.run.gatedHold = run.hold();
    if (stopped) {
      if (s.importList) run.dropBatch();  // a list is written whole or not at all
      files.close();
      return *stopped;
    }
    passed = pad;
  }
  if ((allIndividuals(set) && skippedInRun(s.run, set.currentRin)) || passedByInList(s)) {
    if (!runGoesOn(s)) run.commit(s, *files.indiv, *files.notes);
    files.close();
    return afterImport(s);
  }
  std::optional<Refusal> refusal = importIntoNotePad(s, run.batch(set), files, passed);
  if (refusal && s.importList) run.dropBatch();
  if (!refusal) countListed(s);
  // A list is one batch, so that nothing is written before all of it is worked out.
  const bool goesOn = !refusal && runGoesOn(s);
  if (!goesOn || (!s.importList && run.batchFull())) run.commit(s, *files.indiv, *files.notes);
  files.close();
  return refusal ? refuse(s, *refusal) : afterImport(s);
}

}  // namespace append
