#include "journal/undo_restore.h"

#include <memory>

#include "console/cp437.h"
#include "console/screen.h"
#include "journal/import_log.h"
#include "journal/undo_check.h"
#include "journal/undo_journal.h"
#include "dos/failure_words.h"

namespace journal {

namespace {

void putBack(UndoDatabase& db, const JournalContents& journal, const std::vector<RecordHistory>& histories,
             WritePhase phase) {
  for (auto history = histories.rbegin(); history != histories.rend(); ++history) {
    if (history->phase != phase || history->offset() >= lengthBefore(journal, history->file)) continue;
    dos::RecordFile& file = db.open(history->file, history->unit);
    if (file.read(history->record) != history->original) file.write(history->record, history->original);
  }
  db.flush();
}

void restore(UndoDatabase& db, const JournalContents& journal, const std::vector<RecordHistory>& histories) {
  putBack(db, journal, histories, WritePhase::Linking);
  putBack(db, journal, histories, WritePhase::Header);
  putBack(db, journal, histories, WritePhase::Fresh);
  for (JournalFile file : {JournalFile::Individuals, JournalFile::Notes})
    if (db.present(file) && db.length(file) > lengthBefore(journal, file))
      db.open(file, 1).truncate(lengthBefore(journal, file));
  db.flush();
  if (!journal.start.notesExisted && db.present(JournalFile::Notes)) db.remove(JournalFile::Notes);
  db.close();
}

// The import's own line in NOTEIN.LOG, when the log can be read and holds
// it, and the line of any later import that wrote.
ImportLogLines importLogLines(dos::FileSystem& files, const std::string& dataDir, const StartRecord& start) {
  try {
    return findStartLogLines(files, dataDir, start);
  } catch (const dos::Failure& failure) {
    ImportLogLines none;  // the journal says enough to go on, and the undo says why the log is not used
    none.unreadable = dos::failureWords(failure);
    return none;
  }
}

std::string lastImportLine(const ImportLogLines& lines, const StartRecord& start) {
  if (lines.own) return "The last import: " + *lines.own;
  const std::string why = lines.unreadable.empty()
                              ? "not in NOTEIN.LOG: cut off before it finished, or its line could not be written"
                              : "not in NOTEIN.LOG: " + lines.unreadable;
  // In UTF-8, as a line of the log reads.
  return console::cp437::mixedToUtf8("The last import: " + start.stamp + "  " + start.what + "  (" + why + ")");
}

// The undo's own line; why it could not be written, in words, or nothing.
std::string logUndo(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                    const StartRecord& start) {
  try {
    appendLogLine(files, dataDir, stamp + kUndoLogMark + start.stamp + "  " + start.what +
                                      "  the database is as it was before it");
    return "";
  } catch (const dos::Failure& failure) {
    return dos::failureReason(failure);  // the undo itself is done and on the disk
  }
}

std::string rinsText(const JournalContents& journal) {
  const double first = journal.batches.front().seal.firstRin, last = journal.batches.back().seal.lastRin;
  if (first == last) return "RIN " + console::plainNumberText(first);
  return "RIN " + console::plainNumberText(first) + " to " + console::plainNumberText(last);
}

// How the run ended, as its seals say, for a run that did not finish.
std::string unfinishedWords(const JournalContents& journal) {
  if (!journal.finalSeal) return "That import was cut off before it finished";
  if (journal.finalSeal->ending == RunEnding::Stopped) return "That import stopped before it finished";
  return "That import ended before it finished";
}

// The directory as the user typed it, for the lines.
std::string folderWords(const std::string& dataDir) {
  if (dataDir.empty()) return "this directory";
  std::string folder = dataDir;
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// A missing or unreadable folder, one without indiv2.dat, or an indiv2.dat
// another program holds: words for it, or nothing when the database is there.
std::optional<std::string> missingDatabase(dos::FileSystem& files, const std::string& dataDir) {
  try {
    if (files.probeLength(dataDir + "indiv2.dat", dos::Access::Read)) return std::nullopt;
    return "Nothing to undo: there is no PAF database (indiv2.dat) in " + folderWords(dataDir) + ".";
  } catch (const dos::Failure& failure) {
    if (failure.cause == dos::Cause::NotFound || failure.detail == "path not found")
      return "Nothing to undo: there is no folder " + folderWords(dataDir) + ".";
    // Held by another program for now: the import can still be undone once it lets go.
    if (failure.cause == dos::Cause::InUse) return "Not undone: " + dos::failureWords(failure) + ". Nothing was changed.";
    return "Nothing to undo: the folder " + folderWords(dataDir) + " cannot be read: " + dos::failureWords(failure) +
           ".";
  }
}

std::unique_ptr<dos::FileLock> takeLock(dos::FileSystem& files, const std::string& dataDir, const UndoCalls& calls) {
  for (;;) {
    if (auto lock = files.tryLock(dataDir + "indiv2.dat")) return lock;
    if (!calls.keepWaiting || !calls.keepWaiting()) return nullptr;
  }
}

void removeJournal(dos::FileSystem& files, const std::string& dataDir) { files.remove(dataDir + kUndoFileName); }

// A journal whose start never reached the disk whole: a run cut off as it
// began its journal, before its first write.
bool tornAtItsStart(dos::FileSystem& files, const std::string& dataDir, const JournalContents& journal) {
  if (!journal.batches.empty() || journal.wholeRecords > 0) return false;
  std::optional<std::uint64_t> length = files.probeLength(dataDir + kUndoFileName, dos::Access::Read);
  return length && *length <= kJournalRecordLength;
}

std::optional<std::string> lastImportThatWroteIfReadable(dos::FileSystem& files, const std::string& dataDir) {
  try {
    return lastImportThatWrote(files, dataDir);
  } catch (const dos::Failure&) {
    return std::nullopt;  // without the log the journal alone speaks
  }
}

class Undo {
 public:
  Undo(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp, const UndoCalls& calls)
      : files_(files), dataDir_(dataDir), stamp_(stamp), calls_(calls) {}

  UndoOutcome run() {
    outcome_.status = 1;
    try {
      runChecked();
    } catch (const dos::Failure& failure) {
      stopped(dos::failureWords(failure));
    } catch (const std::bad_alloc&) {
      stopped("there was not enough memory for the undo journal");  // a journal far larger than any import writes
    }
    return std::move(outcome_);
  }

 private:
  void say(const std::string& line) { outcome_.lines.push_back(line); }

  void stopped(const std::string& why) {
    say("The undo stopped: " + why + ".");
    say(writing_ ? "Every note pad is as it was before that import or as after it; run the undo again to finish it."
                 : "Nothing was changed.");
  }

  void refuse(const std::string& why) {
    say("Not undone: " + why + ".");
    say("Nothing was changed; " + std::string(kUndoFileName) + " is kept.");
  }

  void runChecked() {
    if (auto missing = missingDatabase(files_, dataDir_)) return say(*missing);
    // One writer at a time, and the journal read only by the holder: an
    // import that starts meanwhile waits for the undo, or the undo for it.
    std::unique_ptr<dos::FileLock> lock = takeLock(files_, dataDir_, calls_);
    if (!lock) {
      say("Not undone: another copy of the program is writing to this database.");
      return say("Nothing was changed.");
    }
    std::optional<JournalContents> journal = readJournal(files_, dataDir_);
    if (!journal) {
      return say("Nothing to undo: no import has left an undo journal (" + std::string(kUndoFileName) + ") in " +
                 folderWords(dataDir_) + ".");
    }
    if (tornAtItsStart(files_, dataDir_, *journal)) {
      // Unless the log says the last import wrote: then its journal was cut.
      if (auto wrote = lastImportThatWroteIfReadable(files_, dataDir_)) {
        say("The last import: " + *wrote);
        return refuse("the undo journal (NOTEIN.UND) is damaged: " + journal->damage +
                      "; NOTEIN.LOG says that import wrote, so its journal was cut, or a later import was "
                      "cut off as it began its journal");
      }
      removeJournal(files_, dataDir_);
      return say("Nothing to undo: the last import was cut off before its first write.");
    }
    if (journal->wholeRecords == 0) return refuse("the undo journal (NOTEIN.UND) is damaged: " + journal->damage);
    const ImportLogLines lines = importLogLines(files_, dataDir_, journal->start);
    const std::optional<std::string>& logged = lines.own;
    say(lastImportLine(lines, journal->start));
    if (lines.newer)
      return refuse("the journal is of an earlier import than the last one NOTEIN.LOG names (" +
                    lines.newer->substr(0, lines.newer->find("  lines stored ")) + ")");
    if (!journal->damage.empty()) return refuse("the undo journal (NOTEIN.UND) is damaged: " + journal->damage);
    if (logged && !journal->finalSeal && saysJournalSealed(*logged) && !journal->undoBegun)
      return refuse("NOTEIN.LOG says that import came to its end, but the journal ends after batch " +
                    std::to_string(journal->batches.size()) +
                    " without the seal of the run's end, so it has lost batches");
    if (journal->batches.empty()) {
      UndoDatabase db(files_, dataDir_);
      const std::string changed = lengthChangedWithoutABatch(db, *journal);
      if (!changed.empty()) {
        db.close();
        return refuse("the journal holds no sealed batch, but " + changed +
                      ": the journal has lost batches, or the database changed since");
      }
      // The empty notes2.dat such a run made to read its first pass in.
      if (!journal->start.notesExisted && db.present(JournalFile::Notes)) db.remove(JournalFile::Notes);
      db.close();
      removeJournal(files_, dataDir_);
      return say("Nothing to undo: that import was cut off before its first write.");
    }
    undoRun(*journal);
  }

  void undoRun(const JournalContents& journal) {
    UndoDatabase db(files_, dataDir_);
    std::vector<RecordHistory> histories = historiesOf(journal);
    UndoCheck check = checkDatabase(db, journal, histories);
    if (check.changed.empty() && check.asBefore) {
      db.close();
      // An undo cut off after its restore, before its end: this one ends it.
      if (journal.undoBegun) return undone(journal);
      removeJournal(files_, dataDir_);
      return say("Nothing to undo: the database is as it was before that import.");
    }
    if (check.changed.empty())
      if (auto reference = referencePastOldEnd(db, journal, histories)) check.changed = *reference;
    if (!check.changed.empty()) {
      db.close();
      std::string why = check.changed;
      if (!journal.finalSeal)
        why += "; the journal ends after batch " + std::to_string(journal.batches.size()) +
               " without the seal of the run's end, so it may have lost batches, or it is not this database's";
      else
        why += ", so putting it back would lose what changed it (or the journal is not this database's)";
      return refuse(why);
    }
    if (!journal.finished())
      say(unfinishedWords(journal) + ": its journal reaches " + rinsText(journal) + ", and that is what is taken back.");
    if (calls_.confirm) {
      db.close();
      if (!calls_.confirm(outcome_.lines)) return say("Not undone: nothing was changed.");
      // Another program may have written the files while the question
      // waited: they are looked at again, as they are now, and stay open for
      // the restore, so that none writes them between the look and the writes.
      UndoCheck again = checkDatabase(db, journal, histories);
      if (again.changed.empty())
        if (auto reference = referencePastOldEnd(db, journal, histories)) again.changed = *reference;
      if (!again.changed.empty()) {
        db.close();
        return refuse(again.changed + " while the undo asked");
      }
    }
    UndoJournal marked = UndoJournal::openForUndo(files_, dataDir_, journal);
    writing_ = true;
    marked.markUndo(journal.wholeRecords);
    marked.close();
    restore(db, journal, histories);
    undone(journal);
  }

  // The database is back on the disk: the journal goes, and the log says so.
  void undone(const JournalContents& journal) {
    removeJournal(files_, dataDir_);
    const std::string unlogged = logUndo(files_, dataDir_, calls_.clock ? calls_.clock() : stamp_, journal.start);
    say("Undone: indiv2.dat and notes2.dat are as they were before that import.");
    if (!unlogged.empty()) say("NOTEIN.LOG could not be written: " + unlogged + ".");
    outcome_.status = 0;
  }

  dos::FileSystem& files_;
  const std::string& dataDir_;
  const std::string& stamp_;
  const UndoCalls& calls_;
  UndoOutcome outcome_;
  bool writing_ = false;
};

}  // namespace

UndoOutcome undoLastImport(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                           const UndoCalls& calls) {
  return Undo(files, dataDir, stamp, calls).run();
}

}  // namespace journal
