// The undo's promise tried from outside on the journal of a real run over
// all individuals in several batches: whatever is done to NOTEIN.UND and
// NOTEIN.LOG (cut at any byte, any byte changed, any field rewritten and
// sealed again, records of another journal), the undo puts the database back
// exactly as it was before that import, or it refuses and every file stays
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "fault_loop.h"
#include "journal/import_log.h"
#include "journal/journal_records.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "note_chains.h"
#include "screen_test.h"
#include "undo_faults.h"
#include "undo_said.h"
#ifndef _WIN32
#include "dos/posix_file_system.h"
#include "scratch_folder.h"
#endif

namespace undo_adversary {

using session::Step;

constexpr std::size_t kRecord = journal::kJournalRecordLength;
const std::string kDir = "PAF\\";
const std::string kUnd = "PAF\\NOTEIN.UND";
const std::string kLog = "PAF\\NOTEIN.LOG";
const std::vector<std::string> kFiles = {"INDIV2.DAT", "NOTES2.DAT", "NAME2.DAT", "MARR2.DAT"};

// Eight individuals: RIN 2 (or `longPad`) with a pad its text fills up to the end of a
// block, RIN 5 with a short one, the others none; so every batch of two
// takes fresh blocks, links old last blocks and gives pads their first.
paftools::Database eightPeople(int longPad = 2) {
  paftools::DatabaseBuilder builder;
  for (int rin = 1; rin <= 8; ++rin) {
    paftools::Person p;
    p.surname = "Smith";
    p.givenName = "Ann";
    if (rin == longPad) p.notes = {std::string(250, 'p')};
    if (rin == 5) p.notes = {"Kept from before."};
    builder.add(p);
  }
  return builder.build();
}

std::vector<dos::Bytes> databaseIn(const dos::MemoryFileSystem& memory) {
  std::vector<dos::Bytes> files;
  for (const std::string& name : kFiles) files.push_back(memory.bytes(kDir + name));
  return files;
}

// The text `textFile` imported into RIN `rin` of the database in PAF, or
// into all individuals (0) in batches of two, begun at `stamp`.
void importText(dos::MemoryFileSystem& memory, const std::string& textFile, double rin,
                const std::string& stamp = "2026-12-23 17:05:02") {
  console::VirtualConsole screen;
  session::Session s(screen, memory);
  append::ImportRun importRun;
  importRun.batchIndividuals = 2;
  chooseFiles(s.settings, kDir, textFile);
  s.clock = [stamp] { return stamp; };
  s.settings.importMode = rin == 0 ? "A" : "S";
  s.settings.currentRin = rin;
  screen.press(rin == 0 ? std::initializer_list<console::Key>{"Y", "N"} : std::initializer_list<console::Key>{"N"});
  runUntilWaiting(s, importRun, rin == 0 ? Step::AllConfirm : Step::Append);
}

struct AttackedRun {
  explicit AttackedRun(const paftools::Database& people = eightPeople()) {
    memory.addDirectory("PAF");
    paftools::DatabaseBuilder::write(people, memory, kDir);
    memory.setFile("LETTER.TXT", "Dear cousin,\r\n\r\nthe letter of 1892 was found.\r\nAnn\r\n");
    before = database();
    padsBefore = pads();
    importText(memory, "LETTER.TXT", 0);
    imported = database();
    padsAfter = pads();
    journal = memory.bytes(kUnd);
  }
  std::vector<std::vector<std::string>> pads() {
    std::vector<std::vector<std::string>> lines;
    for (int rin = 1; rin <= 8; ++rin) lines.push_back(paftools::readNotePad(memory, kDir, rin).lines);
    return lines;
  }
  std::vector<dos::Bytes> database() const { return databaseIn(memory); }

  dos::MemoryFileSystem memory;
  std::vector<dos::Bytes> before, imported;
  std::vector<std::vector<std::string>> padsBefore, padsAfter;
  dos::Bytes journal;
};

// The one run every case starts from, made once: each case works on a copy.
const AttackedRun& theRun() {
  static const AttackedRun run;
  return run;
}

// What an undo over `journal` (and `log`, or none) did, judged by the
// promise; empty when it was kept. `mayRemove`: a journal torn inside its
// start, which tells of nothing, may go.
// `padsOnly`: undone, every pad and every other byte of the database as
// before, notes2.dat perhaps longer by free blocks of zeros.
std::string undoJudged(const dos::Bytes& journal, const std::optional<std::string>& log, bool mayRemove = false,
                       bool padsOnly = false) {
  const AttackedRun& run = theRun();
  dos::MemoryFileSystem memory = run.memory;
  memory.setFile(kUnd, journal);
  if (log) memory.setFile(kLog, std::string_view(*log));
  else memory.remove(kLog);
  const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
  std::vector<dos::Bytes> now = databaseIn(memory);
  if (outcome.status == 0) {
    if (padsOnly && now[1].size() > run.before[1].size() &&
        std::all_of(now[1].begin() + static_cast<std::ptrdiff_t>(run.before[1].size()), now[1].end(),
                    [](std::uint8_t b) { return b == 0; }))
      now[1].resize(run.before[1].size());
    if (now != run.before) return "undone, but not as before the import: " + undoSaid(outcome);
    if (memory.exists(kUnd)) return "undone, and the journal kept";
    if (!paftools::checkNotes(memory, kDir).empty()) return "undone into damage";
    return "";
  }
  if (now != run.imported) return "not undone, but the database changed: " + undoSaid(outcome);
  if (outcome.lines.empty()) return "not undone without a word";
  if (!memory.exists(kUnd)) return mayRemove ? "" : "not undone, and the journal removed: " + undoSaid(outcome);
  if (memory.bytes(kUnd) != journal) return "not undone, and the journal changed: " + undoSaid(outcome);
  if ((log ? std::string(memory.text(kLog)) : std::string()) != log.value_or(""))
    return "not undone, and the log changed";
  return "";
}

std::string logOf(const AttackedRun& run) { return std::string(run.memory.text(kLog)); }

TEST(UndoAdversary, TheRunTakesSeveralBatchesWithFreshBlocks) {
  const AttackedRun& run = theRun();
  const journal::JournalContents contents = journal::readJournalBytes(run.journal);
  ASSERT_EQ(contents.damage, "");
  EXPECT_EQ(contents.batches.size(), 4u);
  EXPECT_TRUE(contents.finished());
  EXPECT_GT(run.imported[1].size(), run.before[1].size());
  EXPECT_EQ(undoJudged(run.journal, logOf(run)), "");
}

// The journal cut at every length from nothing to one byte short of whole,
// and every byte of it changed, one at a time; each beside the import's log
// line and without it.
TEST(UndoAdversary, AJournalCutAtEveryByteOrWithAnyByteChanged) {
  const AttackedRun& run = theRun();
  struct Way {
    const char* name;
    std::function<dos::Bytes(std::size_t)> spoil;
  };
  const Way ways[] = {
      {"cut to",
       [&](std::size_t at) {
         return dos::Bytes(run.journal.begin(), run.journal.begin() + static_cast<std::ptrdiff_t>(at));
       }},
      {"changed at", [&](std::size_t at) {
         dos::Bytes changed = run.journal;
         changed[at] ^= at % 2 ? 0x80 : 0x01;
         return changed;
       }},
  };
  for (const Way& way : ways) {
    for (bool withLog : {true, false}) {
      const std::string what = std::string(way.name) + (withLog ? " byte, beside the log" : " byte, without the log");
      FaultLoop loop = FaultLoop::over(what, 0, run.journal.size() - 1);
      const std::optional<std::string> log = withLog ? std::optional(logOf(run)) : std::nullopt;
      for (std::size_t at = 0; at < run.journal.size(); ++at) {
        // A journal torn inside its start tells of nothing, and without a
        // log that says the import wrote, may go.
        const bool tornStart = std::string(way.name) == "cut to" && at < kRecord && !withLog;
        EXPECT_EQ(undoJudged(way.spoil(at), log, tornStart), "")
            << what << " " << at << " (record " << at / kRecord + 1 << ")";
        loop.ran(at, true);
      }
    }
  }
}

}  // namespace undo_adversary

namespace undo_adversary {

void putU64At(dos::Bytes& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t u64At(const dos::Bytes& bytes, std::size_t at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
  return value;
}

void digestAgain(dos::Bytes& bytes, std::size_t record) {
  const std::size_t at = record * kRecord;
  putU64At(bytes, at + kRecord - 8,
           journal::bytesDigest(std::span<const std::uint8_t>(bytes).subspan(at, kRecord - 8)));
}

// Every record sealed again as the program would seal it, each given the run
// id of the start as it now reads: a journal forged whole, which checks.
void forgedWhole(dos::Bytes& bytes) {
  digestAgain(bytes, 0);
  const std::optional<journal::DecodedRecord> start = journal::decodeRecord(
      std::span<const std::uint8_t>(bytes).subspan(0, kRecord), 0);
  ASSERT_TRUE(start && std::holds_alternative<journal::StartRecord>(start->record));
  const std::uint64_t runId = journal::runIdOf(std::get<journal::StartRecord>(start->record));
  for (std::size_t record = 0; record < bytes.size() / kRecord; ++record) {
    putU64At(bytes, record * kRecord + 8, runId);
    digestAgain(bytes, record);
  }
}

// The index of the first record of `kind` ('S', 'W', 'B', 'E', 'F'), of its
// phase when given.
std::size_t firstOfKind(const dos::Bytes& bytes, char kind, char phase = 0) {
  for (std::size_t record = 0; record < bytes.size() / kRecord; ++record)
    if (bytes[record * kRecord + 4] == kind && (!phase || bytes[record * kRecord + 40] == phase)) return record;
  ADD_FAILURE() << "no record of kind " << kind;
  return 0;
}

// A field of one record rewritten and the journal sealed again whole: the
// forgery checks, so only what the undo checks against the database and
// within the journal stands between it and the files.
TEST(UndoAdversary, EveryFieldRewrittenAndSealedAgain) {
  struct Field {
    const char* name;
    char kind, phase;
    std::size_t at;  // within the record
    std::function<std::uint64_t(std::uint64_t)> change;
    std::size_t width = 8;
    bool padsOnly = false;  // see undoJudged
  };
  auto plus = [](std::int64_t d) { return [d](std::uint64_t v) { return v + static_cast<std::uint64_t>(d); }; };
  auto to = [](std::uint64_t n) { return [n](std::uint64_t) { return n; }; };
  constexpr std::uint64_t kHuge = std::uint64_t{1} << 62;
  const Field fields[] = {
      {"indiv2.dat's length before, one record less", 'S', 0, 24, plus(-92)},
      {"indiv2.dat's length before, one record more", 'S', 0, 24, plus(92)},
      {"indiv2.dat's length before, huge", 'S', 0, 24, to(kHuge)},
      {"notes2.dat's length before, one block less", 'S', 0, 32, plus(-256)},
      // A free block of zeros at the old end, as far as anything can tell.
      {"notes2.dat's length before, one block more", 'S', 0, 32, plus(256), 8, true},
      {"notes2.dat's length before, nothing", 'S', 0, 32, to(0)},
      {"notes2.dat's length before, huge", 'S', 0, 32, to(kHuge)},
      {"notes2.dat not there before", 'S', 0, 40, to(0), 1},
      {"the number among imports begun alike", 'S', 0, 304, to(7)},
      {"a linking write's record", 'W', 'L', 24, plus(1)},
      {"a linking write's record, huge", 'W', 'L', 24, to(std::uint64_t{1} << 40)},
      {"a linking write's digest", 'W', 'L', 32, plus(1)},
      {"a linking write's phase", 'W', 'L', 40, to('F'), 1},
      {"a linking write's unit", 'W', 'L', 6, to(128), 2},
      {"a linking write's file", 'W', 'L', 5, to(1), 1},
      {"the header write's record", 'W', 'H', 24, plus(2)},
      {"fresh blocks' first", 'B', 0, 24, plus(1)},
      {"fresh blocks' first, one lower", 'B', 0, 24, plus(-1)},
      {"fresh blocks' count", 'B', 0, 32, plus(-1)},
      {"a batch seal's notes2.dat length, one block less", 'E', 0, 32, plus(-256)},
      {"a batch seal's notes2.dat length, huge", 'E', 0, 32, to(kHuge)},
      {"a batch seal's indiv2.dat length, one record less", 'E', 0, 24, plus(-92)},
      {"a batch seal's indiv2.dat length, huge", 'E', 0, 24, to(kHuge)},
      {"a batch seal's number", 'E', 0, 48, plus(1)},
      {"a batch seal's count of records", 'E', 0, 304, plus(-1)},
      {"the run's seal: its batches", 'F', 0, 24, plus(-1)},
      {"the run's seal: stopped", 'F', 0, 40, to(2), 1},
      {"the run's seal: cut off", 'F', 0, 40, to(3), 1},
  };
  const AttackedRun& run = theRun();
  for (const Field& field : fields) {
    for (bool withLog : {true, false}) {
      SCOPED_TRACE(std::string(field.name) + (withLog ? ", beside the log" : ", without the log"));
      dos::Bytes forged = run.journal;
      const std::size_t at = firstOfKind(forged, field.kind, field.phase) * kRecord + field.at;
      std::uint64_t value = field.width == 8 ? u64At(forged, at) : field.width == 2 ? forged[at] | forged[at + 1] << 8
                                                                                        : forged[at];
      value = field.change(value);
      for (std::size_t i = 0; i < field.width; ++i) forged[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
      forgedWhole(forged);
      const std::optional<std::string> log = withLog ? std::optional(logOf(run)) : std::nullopt;
      EXPECT_EQ(undoJudged(forged, log, false, field.padsOnly), "");
    }
  }
}

}  // namespace undo_adversary

namespace undo_adversary {

void changeByte(dos::MemoryFileSystem& memory, const std::string& file, std::size_t at, std::uint8_t value) {
  dos::Bytes bytes = memory.bytes(kDir + file);
  bytes[at] = value;
  memory.setFile(kDir + file, bytes);
}

// Something else wrote the database after the import and before its undo:
// the undo refuses, changing nothing, or (a change to what the import never
// wrote) takes back exactly what the import wrote and keeps the change.
TEST(UndoAdversary, ADatabaseChangedSinceTheImport) {
  const AttackedRun& run = theRun();
  const std::size_t oldBlocks = run.before[1].size() / 256, newBlocks = run.imported[1].size() / 256;
  struct Change {
    const char* name;
    std::function<void(dos::MemoryFileSystem&)> make;
    bool refused;
  };
  const Change changes[] = {
      {"a letter of a block the import filled",
       [&](auto& m) { changeByte(m, "NOTES2.DAT", (newBlocks - 1) * 256 + 20, 'X'); }, true},
      {"notes2.dat's header count", [](auto& m) { changeByte(m, "NOTES2.DAT", 2, '9'); }, true},
      {"a block added at the end",
       [](auto& m) {
         dos::Bytes notes = m.bytes(kDir + "NOTES2.DAT");
         notes.resize(notes.size() + 256, 0);
         notes[notes.size() - 200] = 'Y';
         m.setFile(kDir + "NOTES2.DAT", notes);
       },
       true},
      {"notes2.dat cut by a block",
       [](auto& m) {
         dos::Bytes notes = m.bytes(kDir + "NOTES2.DAT");
         notes.resize(notes.size() - 256);
         m.setFile(kDir + "NOTES2.DAT", notes);
       },
       true},
      {"an individual added",
       [](auto& m) {
         dos::Bytes indiv = m.bytes(kDir + "INDIV2.DAT");
         indiv.resize(indiv.size() + 92, 0);
         m.setFile(kDir + "INDIV2.DAT", indiv);
       },
       true},
      {"RIN 8's notes pointed at RIN 2's old block",
       [](auto& m) { changeByte(m, "INDIV2.DAT", 9 * 92 - 2, 1); changeByte(m, "INDIV2.DAT", 9 * 92 - 1, 0); }, true},
      // RIN 5's record keeps its notesRef: the import wrote only its pad's end.
      {"RIN 5 pointed at a fresh block",
       [&](auto& m) { changeByte(m, "INDIV2.DAT", 6 * 92 - 2, static_cast<std::uint8_t>(oldBlocks + 1)); }, true},
      {"RIN 5's surname", [](auto& m) { changeByte(m, "INDIV2.DAT", 5 * 92, 3); }, false},
      {"a name", [](auto& m) { changeByte(m, "NAME2.DAT", 2 * 21 + 2, 'Q'); }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    dos::MemoryFileSystem memory = run.memory;
    change.make(memory);
    const std::vector<dos::Bytes> changed = databaseIn(memory);
    const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
    if (change.refused) {
      EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
      EXPECT_NE(undoSaid(outcome).find("Not undone: "), std::string::npos) << undoSaid(outcome);
      EXPECT_EQ(databaseIn(memory), changed);
      EXPECT_EQ(memory.bytes(kUnd), run.journal);
      continue;
    }
    EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
    // As before the import, with the change made since.
    dos::MemoryFileSystem expected = run.memory;
    for (std::size_t i = 0; i < kFiles.size(); ++i) expected.setFile(kDir + kFiles[i], run.before[i]);
    change.make(expected);
    EXPECT_EQ(databaseIn(memory), databaseIn(expected));
    EXPECT_EQ(paftools::checkNotes(memory, kDir), std::vector<std::string>{});
  }
}

// A file of the undo's that it cannot use as it needs (read-only, or a
// directory in its place): the undo stops or refuses and changes nothing,
// or, where only the log is wanting, is done and says the log missed its line.
TEST(UndoAdversary, AFileTheUndoCannotUse) {
  const AttackedRun& run = theRun();
  struct Case {
    const char* name;
    std::function<void(dos::MemoryFileSystem&)> make;
    bool undone;
  };
  auto readOnly = [](const std::string& file) {
    return [file](dos::MemoryFileSystem& m) { m.setReadOnly(kDir + file); };
  };
  auto directory = [](const std::string& file) {
    return [file](dos::MemoryFileSystem& m) {
      m.remove(kDir + file);
      m.addDirectory(kDir + file);
    };
  };
  const Case cases[] = {
      {"NOTEIN.UND read-only", readOnly("NOTEIN.UND"), false},
      {"NOTEIN.LOG read-only", readOnly("NOTEIN.LOG"), true},
      {"notes2.dat read-only", readOnly("NOTES2.DAT"), false},
      {"indiv2.dat read-only", readOnly("INDIV2.DAT"), false},
      {"NOTEIN.UND a directory", directory("NOTEIN.UND"), false},
      {"NOTEIN.LOG a directory", directory("NOTEIN.LOG"), true},
      {"notes2.dat a directory", directory("NOTES2.DAT"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::MemoryFileSystem memory = run.memory;
    c.make(memory);
    const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
    ASSERT_FALSE(outcome.lines.empty());
    const std::vector<dos::Bytes> now = databaseIn(memory);
    if (c.undone) {
      EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
      EXPECT_EQ(now, run.before);
      EXPECT_NE(undoSaid(outcome).find("NOTEIN.LOG could not be written: "), std::string::npos) << undoSaid(outcome);
      continue;
    }
    EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
    EXPECT_NE(outcome.lines.back().find("Nothing was changed"), std::string::npos) << undoSaid(outcome);
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      if (memory.exists(kDir + kFiles[i])) {
        EXPECT_EQ(now[i], run.imported[i]) << kFiles[i];
      }
    }
    if (memory.exists(kUnd)) {
      EXPECT_EQ(memory.bytes(kUnd), run.journal);
    }
  }
}

// The undo run twice: the second finds nothing to undo and changes nothing.
TEST(UndoAdversary, AnUndoRunTwice) {
  const AttackedRun& run = theRun();
  dos::MemoryFileSystem memory = run.memory;
  ASSERT_EQ(journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00").status, 0);
  const std::string log(memory.text(kLog));
  const journal::UndoOutcome again = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:01");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(undoSaid(again).find("Nothing to undo: "), std::string::npos) << undoSaid(again);
  EXPECT_EQ(databaseIn(memory), run.before);
  EXPECT_EQ(std::string(memory.text(kLog)), log);
}

// The undo of the run in batches failing, or losing the power, at each of
// its operations: every pad as before or after the import, the notes sound,
// and the undo run again puts back the files exactly.
TEST(UndoAdversary, AnUndoCutOffAtEveryOperationIsFinishedByTheNext) {
  const AttackedRun& run = theRun();
  forEachUndoCutOff(
      run.memory, kDir, [](std::uint64_t k) { return dos::CrashLoss::seeded(k + 1); },
      [&](dos::MemoryFileSystem& disk, const std::string& where) {
        EXPECT_EQ(paftools::checkNotes(disk, kDir), std::vector<std::string>{}) << where;
        for (int rin = 1; rin <= 8; ++rin) {
          const std::vector<std::string> pad = paftools::readNotePad(disk, kDir, rin).lines;
          EXPECT_TRUE(pad == run.padsBefore[rin - 1] || pad == run.padsAfter[rin - 1]) << where << ", RIN " << rin;
        }
        const journal::UndoOutcome finished = journal::undoLastImport(disk, kDir, "later");
        EXPECT_EQ(databaseIn(disk), run.before) << where << ": " << undoSaid(finished);
      });
}

}  // namespace undo_adversary

namespace undo_adversary {

dos::Bytes fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return dos::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A journal that is not this database's last import's, put beside it with
// the log as it stands or as it stood when that journal was written (a copy
// of the folder): refused with every file unchanged, or, over a database
// already as it was before the journal's import, nothing to undo.
TEST(UndoAdversary, AForeignJournal) {
  const AttackedRun& run = theRun();
  struct Case {
    const char* name;
    // The database folder's files made as the case has them: its journal
    // and log last.
    std::function<void(dos::MemoryFileSystem&)> make;
    bool nothingToUndo = false;
  };
  const auto fixture = std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "import-1.0.0";
  // The run's journal put back after what came later: its undo, an import
  // into RIN 3, with the log of then or as it was when the journal was made.
  auto later = [](bool undone, bool imported, bool oldLog) {
    return [=](dos::MemoryFileSystem& m) {
      const dos::Bytes journal = m.bytes(kUnd);
      const std::string log(m.text(kLog));
      if (undone) {
        ASSERT_EQ(journal::undoLastImport(m, kDir, "2026-12-23 17:05:30").status, 0);
      }
      m.setFile("NOTE.TXT", "One more line.\r\n");
      if (imported) importText(m, "NOTE.TXT", 3, "2026-12-23 17:06:00");
      m.setFile(kUnd, journal);
      if (oldLog) m.setFile(kLog, std::string_view(log));
    };
  };
  const Case cases[] = {
      {"version 1.0.0's journal of another database",
       [&](auto& m) {
         m.setFile(kUnd, fileBytes(fixture / "after" / "NOTEIN.UND"));
         m.setFile(kLog, fileBytes(fixture / "after" / "NOTEIN.LOG"));
       }},
      {"the same run over another database",
       [](auto& m) {
         AttackedRun elsewhere(eightPeople(3));
         m.setFile(kUnd, elsewhere.journal);
       }},
      {"the journal of the import before, from a copy of the folder made before the last", later(false, true, true)},
      {"the journal of the import before, beside the log of the last", later(false, true, false)},
      {"the journal of an import undone since, and another import after", later(true, true, false)},
      {"the journal of an import undone since", later(true, false, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::MemoryFileSystem memory = run.memory;
    c.make(memory);
    const std::vector<dos::Bytes> files = databaseIn(memory);
    const dos::Bytes journal = memory.bytes(kUnd);
    const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
    EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
    EXPECT_EQ(databaseIn(memory), files);
    EXPECT_EQ(paftools::checkNotes(memory, kDir), std::vector<std::string>{});
    if (c.nothingToUndo) {
      EXPECT_NE(undoSaid(outcome).find("Nothing to undo: the database is as it was before that import."),
                std::string::npos)
          << undoSaid(outcome);
      continue;
    }
    EXPECT_NE(undoSaid(outcome).find("Not undone: "), std::string::npos) << undoSaid(outcome);
    EXPECT_EQ(memory.bytes(kUnd), journal);
  }
}

}  // namespace undo_adversary

namespace undo_adversary {

// An import whose journal cannot be made (a directory, or a read-only file
// in its place), or whose log cannot be read when it begins: it writes
// nothing it cannot undo. Without a journal nothing is written at all; with
// the log unreadable the import goes on, and its undo works from the journal.
TEST(UndoAdversary, AnImportBesideAJournalOrLogItCannotUse) {
  struct Case {
    const char* name;
    std::function<void(dos::MemoryFileSystem&)> make;
    bool written;
  };
  const Case cases[] = {
      {"NOTEIN.UND a directory", [](auto& m) { m.addDirectory(kUnd); }, false},
      {"NOTEIN.UND read-only",
       [](auto& m) {
         m.setFile(kUnd, std::string_view("old"));
         m.setReadOnly(kUnd);
       },
       true},
      {"NOTEIN.LOG a directory", [](auto& m) { m.addDirectory(kLog); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::MemoryFileSystem memory;
    memory.addDirectory("PAF");
    paftools::DatabaseBuilder::write(eightPeople(), memory, kDir);
    memory.setFile("LETTER.TXT", "Dear cousin,\r\n");
    c.make(memory);
    const std::vector<dos::Bytes> before = databaseIn(memory);
    importText(memory, "LETTER.TXT", 4);
    EXPECT_EQ(databaseIn(memory) != before, c.written);
    EXPECT_EQ(paftools::checkNotes(memory, kDir), std::vector<std::string>{});
    if (!c.written) continue;
    const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
    EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
    EXPECT_EQ(databaseIn(memory), before);
  }
}

}  // namespace undo_adversary

namespace undo_adversary {

// A database without notes2.dat: the run makes it, and the undo removes it,
// for one individual and for all in batches; cut off after its first batch,
// the run is taken back as far as that reaches.
TEST(UndoAdversary, ARunThatMadeNotes2DatIsTakenBack) {
  for (double rin : {1.0, 0.0}) {
    for (bool cut : {false, true}) {
      SCOPED_TRACE(std::to_string(rin) + (cut ? ", cut off after its first batch" : ""));
      if (rin != 0 && cut) continue;
      dos::MemoryFileSystem memory;
      memory.addDirectory("PAF");
      paftools::DatabaseBuilder builder;
      for (int person = 1; person <= 6; ++person) builder.add(paftools::Person{"Smith", "Ann"});
      paftools::DatabaseBuilder::write(builder.build(), memory, kDir);
      memory.remove(kDir + "NOTES2.DAT");
      const dos::Bytes indiv = memory.bytes(kDir + "INDIV2.DAT");
      memory.setFile("LETTER.TXT", "Dear cousin,\r\n");
      importText(memory, "LETTER.TXT", rin);
      ASSERT_TRUE(memory.exists(kDir + "NOTES2.DAT"));
      if (cut) {
        dos::Bytes journal = memory.bytes(kUnd);
        const journal::JournalContents contents = journal::readJournalBytes(journal);
        ASSERT_GT(contents.batches.size(), 1u);
        journal.resize((2 + contents.batches[0].writes.size()) * kRecord);
        memory.setFile(kUnd, journal);
        memory.remove(kLog);
      }
      const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
      if (cut) {
        // The second batch's pads link into blocks the cut-back file would not hold.
        EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
        continue;
      }
      EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
      EXPECT_FALSE(memory.exists(kDir + "NOTES2.DAT"));
      EXPECT_EQ(memory.bytes(kDir + "INDIV2.DAT"), indiv);
    }
  }
}

}  // namespace undo_adversary

namespace undo_adversary {

// An undo cut off after its restore reached the disk, before it removed the
// journal and logged its line: run again, it finds the database as it was
// before the import, and finishes: the journal goes, the log gets the undo's
// line, and it says the import is undone.
TEST(UndoAdversary, AnUndoCutOffAfterItsRestoreIsFinishedAndLogged) {
  const AttackedRun& run = theRun();
  dos::MemoryFileSystem memory = run.memory;
  dos::Bytes journal = run.journal;
  const journal::JournalContents contents = journal::readJournalBytes(journal);
  journal::encodeRecord(journal::UndoMark{}, contents.runId, contents.wholeRecords, journal);
  for (std::size_t i = 0; i < kFiles.size(); ++i) memory.setFile(kDir + kFiles[i], run.before[i]);
  memory.setFile(kUnd, journal);
  const std::string log(memory.text(kLog));
  const journal::UndoOutcome outcome = journal::undoLastImport(memory, kDir, "2026-12-23 18:00:00");
  EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
  EXPECT_NE(undoSaid(outcome).find("Undone: indiv2.dat and notes2.dat are as they were before that import."),
            std::string::npos)
      << undoSaid(outcome);
  EXPECT_FALSE(memory.exists(kUnd));
  EXPECT_EQ(std::string(memory.text(kLog)),
            log + "2026-12-23 18:00:00  undo of the import of 2026-12-23 17:05:02  LETTER.TXT  RIN 1 to 8  the "
                  "database is as it was before it\r\n");
  EXPECT_EQ(databaseIn(memory), run.before);
}

}  // namespace undo_adversary

#ifndef _WIN32
namespace undo_adversary {

// A journal forged whole whose last batch says notes2.dat was left far
// longer than any import leaves it (no fresh block lies past block 32767),
// beside a notes2.dat grown to that length with nothing in it, as a sparse
// file costs nothing: refused at once, every file as it was, rather than
// read through to its end.
TEST(UndoAdversary, ANotesLengthNoImportLeavesIsRefusedWithoutReadingTheFileThrough) {
  const std::uint64_t kLong = std::uint64_t{16} << 30;
  const AttackedRun& run = theRun();
  ScratchFolder folder("undo-long-notes");
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const dos::Bytes& bytes = run.imported[i];
    folder.put("PAF/" + kFiles[i], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  folder.put("PAF/NOTEIN.LOG", logOf(run));
  dos::Bytes forged = run.journal;
  std::size_t lastSeal = 0;
  for (std::size_t record = 0; record < forged.size() / kRecord; ++record)
    if (forged[record * kRecord + 4] == 'E') lastSeal = record;
  ASSERT_GT(lastSeal, 0u);
  putU64At(forged, lastSeal * kRecord + 32, kLong);
  forgedWhole(forged);
  folder.put("PAF/NOTEIN.UND", std::string_view(reinterpret_cast<const char*>(forged.data()), forged.size()));
  const std::filesystem::path notes = folder.root() / "PAF" / "NOTES2.DAT";
  std::filesystem::resize_file(notes, kLong);

  dos::PosixFileSystem files(folder.root().string());
  const journal::UndoOutcome outcome = journal::undoLastImport(files, kDir, "2026-12-23 18:00:00");
  EXPECT_NE(outcome.status, 0) << undoSaid(outcome);
  EXPECT_EQ(std::filesystem::file_size(notes), kLong);
  std::filesystem::resize_file(notes, run.imported[1].size());
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const std::string now = folder.contents("PAF/" + kFiles[i]);
    EXPECT_EQ(dos::Bytes(now.begin(), now.end()), run.imported[i]) << kFiles[i];
  }
  const std::string journalNow = folder.contents("PAF/NOTEIN.UND");
  EXPECT_EQ(dos::Bytes(journalNow.begin(), journalNow.end()), forged);
}

}  // namespace undo_adversary
#endif
