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
#include "session/answers.h"

namespace append {

using session::allIndividuals;
using session::Session;
using session::SessionSettings;
using session::Step;

namespace {

// The three files of one individual's import, open for its length only.
// notes2.dat is opened once and read by records and by whole blocks.
struct ImportFiles {
  std::unique_ptr<dos::RecordFile> indiv;
  std::uint64_t indivLength = 0;
  std::unique_ptr<dos::RecordFile> notes;
  std::unique_ptr<dos::GroupedRecords> noteBlocks;  // the same file by whole blocks, for the commit
  std::unique_ptr<dos::TextFile> text;

  void close() {
    text->close();
    notes->close();
    indiv->close();
  }
};

ImportFiles openImportFiles(Session& s) {
  SessionSettings& set = s.settings;
  set.notesFile = set.dataDir + "notes2.dat";
  ImportFiles files;
  files.indiv = s.files.openRecords(set.indivFile, paf::kIndividualRecordLength, dos::Access::ReadWrite);
  files.indivLength = files.indiv->length();
  set.lastRin = paf::individualCountFromLength(files.indivLength);
  files.notes = dos::openOrCreateRecords(s.files, set.notesFile, paf::kNotesRecordLength);
  files.noteBlocks = std::make_unique<dos::GroupedRecords>(*files.notes, 2, set.notesFile);
  files.text = s.files.openText(set.textFile);
  return files;
}

// Whether the whole 92-byte record of `rin` lies within indiv2.dat: a RIN past
// the end (or a part record at the end) is no individual, and writing its
// notesRef would grow the file.
bool holdsIndividual(const ImportFiles& files, double rin) {
  std::int64_t record = paf::rinRecord(rin);
  return record >= 2 && static_cast<std::uint64_t>(record) * paf::kIndividualRecordLength <= files.indivLength;
}

// The last individual's import ends the run and writes its log entry.
Step afterImport(Session& s) {
  const SessionSettings& set = s.settings;
  if (allIndividuals(set) && set.currentRin < set.lastRin) return Step::NextIndividual;
  endImportRun(s, "finished");
  return Step::FinishTitled;
}

// Why an import cannot go ahead without losing note text: the individual's own
// pad is damaged, or the header undercounts and a fresh block would be one
// that a chain already holds. A one-individual import looks at every pad; an
// all-individuals run looks at every pad once, when it takes the lock (it
// keeps the header above every block it adds), and at each individual's own
// pad.
struct Refusal {
  std::optional<paf::PadEnd> damagedPad;
  bool headerUndercounts = false;
  bool declined = false;  // the notes already end with this text, and the user said N
  std::int64_t blocksNeeded = 0, blocksLeft = 0;  // the text does not fit: needed above left
};

// One individual whose notes already end with exactly what this text would
// add: Y adds it again, N leaves everything as it is.
bool addAgain(Session& s) {
  console::Console& c = s.screen;
  std::string rin = "RIN " + console::plainNumberText(s.settings.currentRin);
  console::ShowHotKeys(c, 15, 10, {rin + "'s notes already end with this text. Add it again ? [", "Y", "/N]"},
                       console::LineEnd::Ends);
  bool yes = session::askChoice(s, session::Question::SameText, "YyNn", rin) <= 2;
  console::BlankAt(c, 15, 1, console::kColumns - 1);
  return yes;
}

// The scan of every pad reads the files themselves: it comes before anything
// is staged over them, and what it reads need not be held.
paf::PadEnd checkPadOfRin(const Session& s, ImportFiles& files, dos::RecordFile& indiv, paf::NotesFile& notes,
                          std::int64_t highestBlock, bool wholeRun, Refusal& refusal) {
  const SessionSettings& set = s.settings;
  paf::PadEnd pad;
  if (!allIndividuals(set) || wholeRun) {
    paf::NotesFile unstagedNotes(*files.notes);
    paf::NotePadScan scan = paf::scanNotePads(*files.indiv, unstagedNotes);
    refusal.headerUndercounts = scan.headerUndercounts();
    if (!allIndividuals(set)) pad = scan.pad(paf::rinRecord(set.currentRin) - 1);
  }
  if (allIndividuals(set)) {
    pad = paf::checkNotePad(notes, paf::readIndividual(indiv, set.currentRin).notesRef, notes.records().length());
    if (pad.highestHeld > highestBlock) refusal.headerUndercounts = true;
  }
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
std::optional<Refusal> importIntoNotePad(Session& s, ImportFiles& files, bool wholeRun) {
  SessionSettings& set = s.settings;
  Batch& batch = currentBatch(s);
  StagedRecordFile batchIndiv(*files.indiv, set.indivFile, batch.indiv);
  StagedRecordFile batchNotes(*files.notes, set.notesFile, batch.notes);
  StagedRecordFile indiv(batchIndiv, set.indivFile);
  StagedRecordFile notesRecords(batchNotes, set.notesFile);
  paf::NotesFile notes(notesRecords);

  std::int64_t highestBlock = notes.readHighestBlock();
  if (highestBlock < 0) throw dos::Failure(dos::FileOp::Check, set.notesFile, "highestBlock below 0");
  Refusal refusal;
  paf::PadEnd pad = checkPadOfRin(s, files, indiv, notes, highestBlock, wholeRun, refusal);
  if (refusal.damagedPad || refusal.headerUndercounts) return refusal;
  // One individual: the text tried first, for the block limit and for the
  // same text twice (a run's first pass looked at every pad).
  if (!allIndividuals(set)) {
    TextTrial trial = tryText(s, pad);
    std::int64_t left = std::max<std::int64_t>(0, paf::kMaxBlock - highestBlock);
    if (trial.freshBlocks > left) {
      refusal.blocksNeeded = trial.freshBlocks;
      refusal.blocksLeft = left;
      return refusal;
    }
    if (endsWithText(notes, pad, trial) && !addAgain(s)) {
      refusal.declined = true;
      return refusal;
    }
  }

  NotePacker packer(notes, highestBlock + 1, set.notesFile);
  std::optional<std::int32_t> lastBlock;
  if (!pad.hasNotes()) {
    packer.startNewPad();
    paf::setNotesRef(indiv, set.currentRin, static_cast<std::int32_t>(packer.currentBlock()));
  } else {
    lastBlock = pad.lastBlock;
    packer.continueAfter(*lastBlock);
  }

  // The text is the same file for every individual of a batch: it is
  // profiled once.
  if (!batch.textProfile) batch.textProfile = textProfileOf(s.files, set.textFile);
  const TextProfile& profile = *batch.textProfile;
  CharacterSet characterSet = *profile.characterSet;
  s.run.plainForms = static_cast<double>(profile.plainForms);
  TextBytes bytes(*files.text);
  TextReader text(bytes, characterSet, set.textFile);
  bool limitReached = packText(text, packer, set.noteLineCount, [&] { showProgress(s.screen, set); });
  s.run.linesStored = std::min<double>(set.noteLineCount, kNoteLineLimit);
  s.run.linesDropped = limitReached ? 1 + countRestOfText(text) : 0;
  if (limitReached) showLineLimit(s);
  showFinishingProgress(s.screen, set);
  packer.finish();
  addToBatch(batch, indiv.takeStaged(), notesRecords.takeStaged(), lastBlock, set.currentRin, highestBlock);
  return std::nullopt;
}

Step refuse(Session& s, const Refusal& refusal) {
  if (refusal.blocksNeeded > 0) return refuseForBlockLimit(s, refusal.blocksNeeded, refusal.blocksLeft);
  if (refusal.declined) {
    endImportRun(s, "not added: the notes already end with this text");
    s.run.declined = true;
    return Step::FinishTitled;
  }
  endImportRun(s, refusal.damagedPad ? "refused before its first write: the note pad is damaged"
                                     : "refused before its first write: the notes header counts too few blocks");
  if (refusal.damagedPad) showDamagedPad(s, *refusal.damagedPad);
  else showUndercountingHeader(s);
  return Step::RestartWait;
}

}  // namespace

Step NoteAppender(Session& s) {
  SessionSettings& set = s.settings;
  bool wholeRun = !s.databaseLock;  // the lock is new: the first import of its run
  if (!takeDatabaseLock(s)) return Step::DatabaseBusy;
  showProgressFrame(s.screen, set);
  beginImportRun(s);
  ImportFiles files = openImportFiles(s);
  set.noteLineCount = 0;
  if (!holdsIndividual(files, set.currentRin)) {
    if (!allIndividuals(set))
      throw dos::Failure(dos::FileOp::Check, set.indivFile, "no individual record for this RIN");
    // All individuals: a part record at the end is no individual, and a file
    // without any individual record gets nothing, said plainly.
    if (set.lastRin < 1) showNoIndividuals(s);
    commitBatch(s, *files.indiv, *files.notes);
    files.close();
    return afterImport(s);
  }
  if (allIndividuals(set) && wholeRun) {
    if (std::optional<Step> stopped = firstPassOfRun(s, *files.indiv, *files.notes)) {
      files.close();
      return *stopped;
    }
    wholeRun = false;  // the first pass looked at every pad
  }
  if (allIndividuals(set) && skippedInRun(s.run, set.currentRin)) {
    if (set.currentRin >= set.lastRin) commitBatch(s, *files.indiv, *files.notes);
    files.close();
    return afterImport(s);
  }
  std::optional<Refusal> refusal = importIntoNotePad(s, files, wholeRun);
  const bool runGoesOn = !refusal && allIndividuals(set) && set.currentRin < set.lastRin;
  if (!runGoesOn || batchFull(s, currentBatch(s))) commitBatch(s, *files.indiv, *files.notes);
  files.close();
  return refusal ? refuse(s, *refusal) : afterImport(s);
}

}  // namespace append
