#pragma once
// What the undo checks before it writes: the records and lengths the journal
// names, and the references of the database as it would be put back.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/undo_journal.h"
#include "dos/file_system.h"

namespace journal {

// The two database files, opened once for each record unit the journal uses.
class UndoDatabase {
 public:
  UndoDatabase(dos::FileSystem& files, std::string dataDir) : files_(files), dataDir_(std::move(dataDir)) {}

  std::string name(JournalFile file) const;
  bool present(JournalFile file);
  dos::RecordFile& open(JournalFile file, std::size_t unit);
  std::uint64_t length(JournalFile file) { return present(file) ? open(file, 1).length() : 0; }
  void flush();
  void close();
  void remove(JournalFile file);

 private:
  dos::FileSystem& files_;
  std::string dataDir_;
  std::map<JournalFile, bool> present_;
  std::map<std::pair<JournalFile, std::size_t>, std::unique_ptr<dos::RecordFile>> open_;
};

// Everything the journal says of one record, over every batch of the run.
struct RecordHistory {
  JournalFile file;
  std::size_t unit;
  std::int64_t record;
  dos::Bytes original;                     // what it held before the run
  std::uint64_t lastAfter = 0;             // the digest of what its last batch wrote
  std::optional<dos::Bytes> beforeInLast;  // what it held before the run's last batch, when that batch wrote it
  WritePhase phase = WritePhase::Linking;  // of its last write

  std::uint64_t offset() const { return static_cast<std::uint64_t>(record - 1) * unit; }
};

// In the order of the run's writes (the restore goes through them backwards).
std::vector<RecordHistory> historiesOf(const JournalContents& journal);

std::uint64_t lengthBefore(const JournalContents& journal, JournalFile file);

// A journal without a sealed batch tells of a run that never wrote: the
// files must then be as long as before it. Words for the first that is not;
// empty when both are.
std::string lengthChangedWithoutABatch(UndoDatabase& db, const JournalContents& journal);

struct UndoCheck {
  std::string changed;   // what is not as the import left it, in words; empty when all is
  bool asBefore = true;  // the database is already as it was before the import
};

UndoCheck checkDatabase(UndoDatabase& db, const JournalContents& journal, const std::vector<RecordHistory>& histories);

// Words for a reference of the database, put back, to a block past those it
// held before the import; nothing when there is none.
std::optional<std::string> referencePastOldEnd(UndoDatabase& db, const JournalContents& journal,
                                               const std::vector<RecordHistory>& histories);

}  // namespace journal
