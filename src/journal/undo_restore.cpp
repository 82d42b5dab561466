#include "journal/undo_restore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "journal/import_log.h"
#include "journal/undo_journal.h"
#include "dos/failure_words.h"

namespace append {

namespace {

const char* fileNameOf(JournalFile file) { return file == JournalFile::Individuals ? "indiv2.dat" : "notes2.dat"; }

// The two database files, opened once for each record unit the journal uses.
class Database {
 public:
  Database(dos::FileSystem& files, std::string dataDir) : files_(files), dataDir_(std::move(dataDir)) {}

  std::string name(JournalFile file) const { return dataDir_ + fileNameOf(file); }

  bool present(JournalFile file) {
    auto known = present_.find(file);
    if (known == present_.end())
      known = present_.emplace(file, files_.probeLength(name(file), dos::Access::ReadWrite).has_value()).first;
    return known->second;
  }

  dos::RecordFile& open(JournalFile file, std::size_t unit) {
    auto& slot = open_[{file, unit}];
    if (!slot) slot = files_.openRecords(name(file), unit, dos::Access::ReadWrite);
    return *slot;
  }

  std::uint64_t length(JournalFile file) { return present(file) ? open(file, 1).length() : 0; }

  void flush() {
    for (auto& [key, file] : open_) file->flush();
  }

  void close() {
    for (auto& [key, file] : open_) file->close();
    open_.clear();
  }

  void remove(JournalFile file) {
    close();
    files_.remove(name(file));
    present_[file] = false;
  }

 private:
  dos::FileSystem& files_;
  std::string dataDir_;
  std::map<JournalFile, bool> present_;
  std::map<std::pair<JournalFile, std::size_t>, std::unique_ptr<dos::RecordFile>> open_;
};

enum class Phase { Fresh, Header, Linking };

bool isHeader(const JournaledRecord& write) {
  return write.file == JournalFile::Notes && write.before.size() == 128 && write.record == 1;
}

// Everything the journal says of one record, over every batch of the run.
struct RecordHistory {
  JournalFile file;
  std::size_t unit;
  std::int64_t record;
  dos::Bytes original;                 // what it held before the run
  std::vector<dos::Bytes> befores;     // what it held before each batch
  std::set<std::uint64_t> afters;      // digests of what each batch wrote
  Phase phase = Phase::Linking;        // of its latest batch

  std::uint64_t offset() const { return static_cast<std::uint64_t>(record - 1) * unit; }
};

// The records in the order the restore puts them back: the reverse of the
// commits, so that the latest write is undone first.
std::vector<RecordHistory> historiesOf(const JournalContents& journal) {
  using Key = std::tuple<JournalFile, std::size_t, std::int64_t>;
  std::map<Key, std::size_t> index;
  std::vector<RecordHistory> histories;
  for (const JournalBatch& batch : journal.batches) {
    // A batch journals its writes in the order of its commit: fresh blocks,
    // the header, then the linking writes.
    std::size_t firstHeader = batch.writes.size(), lastHeader = 0;
    for (std::size_t i = 0; i < batch.writes.size(); ++i) {
      if (!isHeader(batch.writes[i])) continue;
      firstHeader = std::min(firstHeader, i);
      lastHeader = i;
    }
    for (std::size_t i = 0; i < batch.writes.size(); ++i) {
      const JournaledRecord* write = &batch.writes[i];
      Phase phase = isHeader(*write)                 ? Phase::Header
                    : firstHeader == batch.writes.size() || i > lastHeader ? Phase::Linking
                    : i < firstHeader                ? Phase::Fresh
                                                     : Phase::Header;
      Key key{write->file, write->before.size(), write->record};
      auto [at, fresh] = index.emplace(key, histories.size());
      if (fresh) histories.push_back({write->file, write->before.size(), write->record, write->before, {}, {}, phase});
      RecordHistory& history = histories[at->second];
      history.befores.push_back(write->before);
      history.afters.insert(write->afterDigest);
      history.phase = phase;
    }
  }
  return histories;
}

std::string recordWords(const RecordHistory& history) {
  if (history.file == JournalFile::Individuals)
    return "the record of RIN " + std::to_string(history.record - 1) + " in indiv2.dat";
  if (history.unit == 128 && history.record == 1) return "the header of notes2.dat";
  if (history.unit == 256) return "note block " + std::to_string(history.record - 1) + " of notes2.dat";
  return "record " + std::to_string(history.record) + " of notes2.dat";
}

struct Check {
  std::string changed;  // "... has changed": what did since the import; empty when nothing did
  bool asBefore = true;  // the database is already as before the import
};

std::uint64_t oldLength(const JournalContents& journal, JournalFile file) {
  return file == JournalFile::Individuals ? journal.start.indivLength : journal.start.notesLength;
}

Check checkLengths(Database& db, const JournalContents& journal) {
  Check check;
  for (JournalFile file : {JournalFile::Individuals, JournalFile::Notes}) {
    const bool made = file == JournalFile::Notes && !journal.start.notesExisted;
    if (!db.present(file)) {
      if (!made) check.changed = std::string(fileNameOf(file)) + " is missing";
      continue;
    }
    std::uint64_t now = db.length(file), before = oldLength(journal, file);
    std::uint64_t longest = before;
    for (const JournalBatch& batch : journal.batches)
      longest = std::max(longest, file == JournalFile::Individuals ? batch.indivLengthAfter : batch.notesLengthAfter);
    if (now > longest) check.changed = std::string(fileNameOf(file)) + " has grown";
    if (now < before) check.changed = std::string(fileNameOf(file)) + " has been cut short";
    if (now != before || made) check.asBefore = false;
  }
  return check;
}

Check checkRecords(Database& db, const JournalContents& journal, const std::vector<RecordHistory>& histories) {
  Check check = checkLengths(db, journal);
  if (!check.changed.empty()) return check;
  for (const RecordHistory& history : histories) {
    const std::uint64_t before = oldLength(journal, history.file);
    if (!db.present(history.file) || history.offset() >= db.length(history.file)) {
      if (history.offset() < before) check.asBefore = false;
      continue;  // past the end: nothing of it to check or keep
    }
    dos::Bytes now = db.open(history.file, history.unit).read(history.record);
    if (now != history.original) check.asBefore = false;
    bool known = std::find(history.befores.begin(), history.befores.end(), now) != history.befores.end() ||
                 history.afters.count(bytesDigest(now)) > 0 ||
                 (history.offset() >= before && std::all_of(now.begin(), now.end(), [](std::uint8_t b) { return b == 0; }));
    if (!known) {
      check.changed = recordWords(history) + " has changed";
      return check;
    }
  }
  return check;
}

void putBack(Database& db, const JournalContents& journal, const std::vector<RecordHistory>& histories, Phase phase) {
  for (auto history = histories.rbegin(); history != histories.rend(); ++history) {
    if (history->phase != phase || history->offset() >= oldLength(journal, history->file)) continue;
    dos::RecordFile& file = db.open(history->file, history->unit);
    if (file.read(history->record) != history->original) file.write(history->record, history->original);
  }
  db.flush();
}

void restore(Database& db, const JournalContents& journal, const std::vector<RecordHistory>& histories) {
  putBack(db, journal, histories, Phase::Linking);
  putBack(db, journal, histories, Phase::Header);
  putBack(db, journal, histories, Phase::Fresh);
  for (JournalFile file : {JournalFile::Individuals, JournalFile::Notes})
    if (db.present(file) && db.length(file) > oldLength(journal, file)) db.open(file, 1).truncate(oldLength(journal, file));
  db.flush();
  if (!journal.start.notesExisted && db.present(JournalFile::Notes)) db.remove(JournalFile::Notes);
  db.close();
}

std::string lastImportLine(dos::FileSystem& files, const std::string& dataDir, const JournalStart& start) {
  std::optional<std::string> logged;
  try {
    logged = findLogLine(files, dataDir, start.stamp);
  } catch (const dos::Failure&) {
    // passed over: the journal says enough to go on
  }
  if (logged) return "The last import: " + *logged;
  return "The last import: " + start.stamp + "  " + start.what + "  cut off before it finished";
}

void logUndo(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp, const JournalStart& start) {
  try {
    appendLogLine(files, dataDir, stamp + kUndoLogMark + start.stamp + "  " + start.what +
                                      "  the database is as it was before it");
  } catch (const dos::Failure&) {
    // passed over: the undo itself is done and on the disk
  }
}

// A directory that is missing or cannot be read holds no database either.
bool holdsDatabase(dos::FileSystem& files, const std::string& dataDir) {
  try {
    return files.probeLength(dataDir + "indiv2.dat", dos::Access::Read).has_value();
  } catch (const dos::Failure&) {
    return false;
  }
}

}  // namespace

UndoOutcome undoLastImport(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp) {
  UndoOutcome outcome;
  outcome.status = 1;
  bool writing = false;
  try {
    if (!holdsDatabase(files, dataDir)) {
      outcome.lines.push_back("Nothing to undo: there is no PAF database (indiv2.dat) in this directory.");
      return outcome;
    }
    std::optional<JournalContents> journal = readJournal(files, dataDir);
    if (!journal) {
      outcome.lines.push_back("Nothing to undo: no import has left an undo journal (" + std::string(kUndoFileName) +
                              ") in this directory.");
      return outcome;
    }
    outcome.lines.push_back(lastImportLine(files, dataDir, journal->start));
    if (journal->batches.empty()) {
      outcome.lines.push_back("Nothing to undo: that import was cut off before its first write.");
      return outcome;
    }
    // One writer at a time: the undo holds the lock an import holds.
    std::unique_ptr<dos::FileLock> lock = files.tryLock(dataDir + "indiv2.dat");
    if (!lock) {
      outcome.lines.push_back("Not undone: another copy of the program is writing to this database.");
      outcome.lines.push_back("Nothing was changed.");
      return outcome;
    }
    Database db(files, dataDir);
    std::vector<RecordHistory> histories = historiesOf(*journal);
    Check check = checkRecords(db, *journal, histories);
    if (!check.changed.empty()) {
      db.close();
      outcome.lines.push_back("Not undone: " + check.changed +
                              " since that import, so putting it back would lose what changed it.");
      outcome.lines.push_back("Nothing was changed.");
      return outcome;
    }
    if (check.asBefore) {
      db.close();
      files.remove(dataDir + kUndoFileName);
      outcome.lines.push_back("Nothing to undo: the database is as it was before that import.");
      return outcome;
    }
    writing = true;
    restore(db, *journal, histories);
    files.remove(dataDir + kUndoFileName);
    logUndo(files, dataDir, stamp, journal->start);
    outcome.lines.push_back("Undone: indiv2.dat and notes2.dat are as they were before that import.");
    outcome.status = 0;
  } catch (const dos::Failure& failure) {
    outcome.lines.push_back("The undo stopped: " + dos::failureWords(failure) + ".");
    outcome.lines.push_back(writing ? "Every note pad is as it was before that import or as after it; run the undo "
                                      "again to finish it."
                                    : "Nothing was changed.");
  }
  return outcome;
}

}  // namespace append
