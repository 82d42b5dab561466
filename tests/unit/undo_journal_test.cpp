// The undo journal proves itself: damaged, cut or foreign journals are
// refused with the database untouched and the journal kept; a run cut off in
// its writes is taken back as far as its sealed batches reach.
#include <gtest/gtest.h>

#include <sstream>

#include "journal/import_log.h"
#include "journal/journal_records.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "database_builder.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "note_chains.h"
#include "program/undo_call.h"
#include "screen_test.h"
#include "undo_said.h"

namespace {

using session::Step;

const std::string kJournal = "PAF\\NOTEIN.UND";

// RIN 2 with notes, or every RIN with a short note (so that a run takes no
// fresh block and changes no individual record).
paftools::Database database(bool notesForAll = false) {
  paftools::DatabaseBuilder builder;
  for (int rin = 1; rin <= 4; ++rin) {
    paftools::Person p;
    p.surname = "Smith";
    p.givenName = "Ann";
    if (rin == 2) p.notes = {std::string(250, 'p')};
    if (notesForAll) p.notes = {"A short note."};
    builder.add(p);
  }
  return builder.build();
}

struct Copy {
  explicit Copy(bool notesForAll = false) {
    memory.addDirectory("PAF");
    paftools::DatabaseBuilder::write(database(notesForAll), memory, "PAF\\");
    memory.setFile("NOTES.TXT", "Added in the run.\r\n\r\nIts second line.\r\n");
    before = image();
  }
  // An all-individuals run in batches of two, or RIN `rin` alone (`again`:
  // its notes end with the text already, and it is added again).
  void import(double rin = 0, const std::string& text = "NOTES.TXT", bool again = false) {
    console::VirtualConsole screen;
    session::Session s(screen, memory);
    append::ImportRun importRun;
    importRun.batchIndividuals = 2;
    chooseFiles(s.settings, "PAF\\", text);
    s.clock = [] { return std::string("2026-12-23 17:05:02"); };
    if (rin == 0) {
      s.settings.importMode = "A";
      screen.press({"Y", "N"});
      runUntilWaiting(s, importRun, Step::AllConfirm);
    } else {
      s.settings.importMode = "S";
      s.settings.currentRin = rin;
      if (again) screen.press({"Y"});
      screen.press({"N"});
      runUntilWaiting(s, importRun, Step::Append);
    }
  }
  std::vector<dos::Bytes> image() const {
    return {memory.bytes("PAF\\INDIV2.DAT"), memory.bytes("PAF\\NOTES2.DAT"), memory.bytes("PAF\\NAME2.DAT"),
            memory.bytes("PAF\\MARR2.DAT")};
  }
  journal::UndoOutcome undo() { return journal::undoLastImport(memory, "PAF\\", "later"); }

  dos::MemoryFileSystem memory;
  std::vector<dos::Bytes> before;
};

std::size_t records(const dos::Bytes& journal) { return journal.size() / journal::kJournalRecordLength; }

// A finished run over four individuals in two batches: start, two batches of
// records each with its seal, the run's seal.
TEST(UndoJournal, AFinishedRunIsSealedBatchByBatch) {
  Copy copy;
  copy.import();
  journal::JournalContents journal = journal::readJournalBytes(copy.memory.bytes(kJournal));
  EXPECT_EQ(journal.damage, "");
  ASSERT_EQ(journal.batches.size(), 2u);
  EXPECT_EQ(journal.batches[0].seal.number, 1u);
  EXPECT_EQ(journal.batches[0].seal.firstRin, 1);
  EXPECT_EQ(journal.batches[0].seal.lastRin, 2);
  EXPECT_EQ(journal.batches[1].seal.lastRin, 4);
  ASSERT_TRUE(journal.finalSeal);
  EXPECT_EQ(journal.finalSeal->ending, journal::RunEnding::Finished);
  EXPECT_EQ(journal.finalSeal->batches, 2u);
  for (const journal::JournalBatch& batch : journal.batches) {
    EXPECT_EQ(batch.seal.writes, batch.writes.size());
    for (const journal::WriteRecord& write : batch.writes)
      if (write.file == journal::JournalFile::Individuals) {
        EXPECT_EQ(write.phase, journal::WritePhase::Linking);
      }
  }
}

// A batch's fresh blocks past the old end of notes2.dat go into the journal
// 32 to a record, each by the digest of what it holds; the undo reads them as
// one write each, with zeros before: a change to any one of them is named,
// and with it put right the run is taken back.
TEST(UndoJournal, FreshBlocksPastTheEndAreJournalledThirtyTwoToARecord) {
  Copy copy;
  std::string text;
  for (int line = 1; line <= 90; ++line) text += "Line " + std::to_string(line) + std::string(70, '.') + "\r\n";
  copy.memory.setFile("NOTES.TXT", text);
  copy.import();
  const dos::Bytes bytes = copy.memory.bytes(kJournal);
  journal::JournalContents contents = journal::readJournalBytes(bytes);
  ASSERT_EQ(contents.damage, "");
  ASSERT_EQ(contents.batches.size(), 2u);
  std::size_t writes = 0;
  std::vector<std::int64_t> freshRecords;
  for (const journal::JournalBatch& batch : contents.batches) {
    EXPECT_EQ(batch.seal.writes, batch.writes.size());
    writes += batch.writes.size();
    for (const journal::WriteRecord& write : batch.writes) {
      if (write.phase != journal::WritePhase::Fresh) continue;
      EXPECT_EQ(write.before, dos::Bytes(256, 0));
      if (!freshRecords.empty()) {
        EXPECT_EQ(write.record, freshRecords.back() + 1);
      }
      freshRecords.push_back(write.record);
    }
  }
  ASSERT_GT(freshRecords.size(), 2 * journal::kFreshPerRecord);  // each batch's over more than one record
  EXPECT_LT(records(bytes), writes);

  const std::int64_t changed = freshRecords[freshRecords.size() / 2];  // a note block: record b + 1
  dos::Bytes notes = copy.memory.bytes("PAF\\NOTES2.DAT");
  const std::size_t at = static_cast<std::size_t>(changed - 1) * 256 + 40;
  notes[at] ^= 0x01;
  copy.memory.setFile("PAF\\NOTES2.DAT", notes);
  journal::UndoOutcome refused = copy.undo();
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(undoSaid(refused).find("note block " + std::to_string(changed - 1) + " of notes2.dat has changed since that import"),
            std::string::npos)
      << undoSaid(refused);
  notes[at] ^= 0x01;
  copy.memory.setFile("PAF\\NOTES2.DAT", notes);
  journal::UndoOutcome undone = copy.undo();
  EXPECT_EQ(undone.status, 0) << undoSaid(undone);
  EXPECT_EQ(copy.image(), copy.before);
}

// Each way of spoiling the journal of a finished two-batch run, and what the
// undo says of it: nothing of the database changes and the journal stays.
TEST(UndoJournal, ASpoiledJournalIsRefusedAndKept) {
  struct Case {
    const char* name;
    std::function<void(dos::Bytes&)> spoil;
    const char* says;
  };
  auto cutAfterBatch = [](std::size_t batch) {
    return [batch](dos::Bytes& bytes) {
      journal::JournalContents journal = journal::readJournalBytes(bytes);
      std::size_t keep = 1;
      for (std::size_t b = 0; b < batch; ++b) keep += journal.batches[b].writes.size() + 1;
      bytes.resize(keep * journal::kJournalRecordLength);
    };
  };
  const Case cases[] = {
      {"cut after its first batch", cutAfterBatch(1), "the journal ends after batch 1 without the seal"},
      {"a byte flipped in batch 2",
       [](dos::Bytes& bytes) { bytes[(records(bytes) - 3) * journal::kJournalRecordLength + 60] ^= 1; },
       "does not check"},
      {"a byte flipped in the run's seal",
       [](dos::Bytes& bytes) { bytes[bytes.size() - journal::kJournalRecordLength + 30] ^= 0x04; }, "does not check"},
      {"a byte flipped in its start", [](dos::Bytes& bytes) { bytes[50] ^= 0x20; }, "its first record does not check"},
      {"the run's seal counting three batches",
       [](dos::Bytes& bytes) {
         bytes.resize(bytes.size() - journal::kJournalRecordLength);
         journal::encodeRecord(journal::FinalSeal{journal::RunEnding::Finished, 3}, journal::runIdOf(
                                  journal::readJournalBytes(bytes).start), records(bytes), bytes);
       },
       "the run's seal counts 3 batches and 2 are there"},
      {"a record after the run's seal",
       [](dos::Bytes& bytes) {
         journal::encodeRecord(journal::BatchSeal{3, 0, 4, 4, 0, 0},
                              journal::runIdOf(journal::readJournalBytes(bytes).start), records(bytes), bytes);
       },
       "follows the seal of the run's end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy copy;
    copy.import();
    const std::vector<dos::Bytes> imported = copy.image();
    dos::Bytes journal = copy.memory.bytes(kJournal);
    c.spoil(journal);
    copy.memory.setFile(kJournal, journal);
    journal::UndoOutcome outcome = copy.undo();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(undoSaid(outcome).find(c.says), std::string::npos) << undoSaid(outcome);
    EXPECT_NE(undoSaid(outcome).find("Nothing was changed; NOTEIN.UND is kept."), std::string::npos);
    EXPECT_EQ(copy.image(), imported);
    EXPECT_EQ(copy.memory.bytes(kJournal), journal);
  }
}

// A journal cut after its first batch, of a run whose second batch only
// wrote into the last blocks of pads that had notes: the files' lengths and
// references cannot show the lost batch, but the import's line in NOTEIN.LOG
// says the run came to its end, so the journal must hold the run's seal.
TEST(UndoJournal, AJournalThatLostBatchesOfAnEndedRunIsRefused) {
  Copy copy(true);
  copy.import();
  const std::vector<dos::Bytes> imported = copy.image();
  dos::Bytes journal = copy.memory.bytes(kJournal);
  journal::JournalContents contents = journal::readJournalBytes(journal);
  ASSERT_EQ(contents.batches.size(), 2u);
  ASSERT_EQ(imported[1].size(), copy.before[1].size());  // no fresh block
  journal.resize((2 + contents.batches[0].writes.size()) * journal::kJournalRecordLength);
  copy.memory.setFile(kJournal, journal);
  journal::UndoOutcome outcome = copy.undo();
  EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
  EXPECT_NE(undoSaid(outcome).find("NOTEIN.LOG says that import came to its end, but the journal ends after batch 1"),
            std::string::npos)
      << undoSaid(outcome);
  EXPECT_EQ(copy.image(), imported);
  EXPECT_EQ(copy.memory.bytes(kJournal), journal);
}

// A run whose journal could not take the seal of its end says so in its log
// line; its sealed batches are then all of it, and the undo takes them back.
TEST(UndoJournal, ARunWhoseEndSealCouldNotBeWrittenIsUndoneWhole) {
  Copy copy(true);
  copy.import();
  dos::Bytes journal = copy.memory.bytes(kJournal);
  journal.resize(journal.size() - journal::kJournalRecordLength);  // the run's seal, never written
  copy.memory.setFile(kJournal, journal);
  std::string log(reinterpret_cast<const char*>(copy.memory.bytes("PAF\\NOTEIN.LOG").data()),
                  copy.memory.bytes("PAF\\NOTEIN.LOG").size());
  ASSERT_EQ(log.substr(log.size() - 2), "\r\n");
  log.insert(log.size() - 2, journal::kUnsealedLogMark);
  copy.memory.setFile("PAF\\NOTEIN.LOG", log);
  journal::UndoOutcome outcome = copy.undo();
  EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
  EXPECT_EQ(copy.image(), copy.before);
}

// A file written by another program while the undo asks: it is looked at
// again after the answer, and the undo refuses, changing nothing.
TEST(UndoJournal, AFileChangedWhileTheUndoAsksIsRefused) {
  Copy copy;
  copy.import();
  journal::UndoCalls calls;
  calls.confirm = [&](const std::vector<std::string>&) {
    dos::Bytes notes = copy.memory.bytes("PAF\\NOTES2.DAT");
    notes[100] ^= 0x01;  // inside the header the import wrote
    copy.memory.setFile("PAF\\NOTES2.DAT", notes);
    return true;
  };
  journal::UndoOutcome outcome = journal::undoLastImport(copy.memory, "PAF\\", "later", calls);
  const std::vector<dos::Bytes> changed = copy.image();
  EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
  EXPECT_NE(undoSaid(outcome).find("has changed since that import while the undo asked"), std::string::npos)
      << undoSaid(outcome);
  EXPECT_EQ(copy.image(), changed);
  EXPECT_TRUE(copy.memory.exists(kJournal));
}

// A log the undo cannot write into (a directory now stands at its name):
// the undo is done from the journal alone and says the log missed its line.
TEST(UndoJournal, AnUndoSaysWhenItsLogLineCouldNotBeWritten) {
  Copy copy;
  copy.import();
  copy.memory.remove("PAF\\NOTEIN.LOG");
  copy.memory.addDirectory("PAF\\NOTEIN.LOG");
  journal::UndoOutcome outcome = copy.undo();
  EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
  EXPECT_NE(undoSaid(outcome).find("NOTEIN.LOG could not be written: "), std::string::npos) << undoSaid(outcome);
  EXPECT_EQ(copy.image(), copy.before);
}

// The run id of a start whose text is longer than its record holds is that
// of the text the record keeps, so that the undo's mark, made from the start
// read back, belongs to the journal.
TEST(UndoJournal, ALongStartTextKeepsItsRunId) {
  journal::StartRecord start;
  start.stamp = "2026-12-23 17:05:02";
  start.what = std::string(300, 'x') + "  RIN 4";
  dos::Bytes bytes;
  journal::encodeRecord(start, journal::runIdOf(start), 0, bytes);
  journal::JournalContents read = journal::readJournalBytes(bytes);
  EXPECT_EQ(read.damage, "");
  EXPECT_EQ(journal::runIdOf(read.start), journal::runIdOf(start));
}

// A text whose name is longer than the journal's start record keeps: the
// undo finds the import's own line in NOTEIN.LOG by what the record kept, for
// one individual and for a run (whose RINs the record loses too).
TEST(UndoJournal, TheLogLineOfATextWithALongNameIsTheImports) {
  for (double rin : {4.0, 0.0}) {
    SCOPED_TRACE(rin);
    Copy copy;
    const std::string text = std::string(250, 'L') + ".TXT";
    copy.memory.setFile(text, copy.memory.text("NOTES.TXT"));
    copy.import(rin, text);
    journal::UndoOutcome outcome = copy.undo();
    EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
    EXPECT_EQ(undoSaid(outcome).rfind("The last import: 2026-12-23 17:05:02  " + text + "  RIN ", 0), 0u)
        << undoSaid(outcome);
    EXPECT_EQ(undoSaid(outcome).find("not in NOTEIN.LOG"), std::string::npos) << undoSaid(outcome);
    EXPECT_EQ(copy.image(), copy.before);
  }
}

// Two copies of one database, the same text imported to RIN 1 of one and
// RIN 3 of the other: neither journal undoes the other copy.
TEST(UndoJournal, AJournalOfAnotherCopyIsRefused) {
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "sealed" : "without the run's seal");
    Copy mine, other;
    mine.import(1);
    other.import(3);
    dos::Bytes journal = other.memory.bytes(kJournal);
    if (!finished) journal.resize(journal.size() - journal::kJournalRecordLength);
    mine.memory.setFile(kJournal, journal);
    const std::vector<dos::Bytes> imported = mine.image();
    journal::UndoOutcome outcome = mine.undo();
    EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
    EXPECT_NE(undoSaid(outcome).find("Not undone: "), std::string::npos) << undoSaid(outcome);
    EXPECT_EQ(mine.image(), imported);
    EXPECT_TRUE(mine.memory.exists(kJournal));
  }
}

// A run cut off after its first batch's writes (the journal holds no more):
// the undo takes back that batch and says which RINs it covers.
// Again after an import of the same text begun in the same second, finished
// and undone: the log's line of that one is not this run's.
TEST(UndoJournal, ARunCutOffIsTakenBackAsFarAsItsSealedBatchesReach) {
  for (bool sameSecondBefore : {false, true}) {
    SCOPED_TRACE(sameSecondBefore);
    Copy copy;
    copy.memory.setFile("NOTES.TXT", "Added.\r\n");
    if (sameSecondBefore) {
      copy.import();
      ASSERT_EQ(copy.undo().status, 0);
      ASSERT_EQ(copy.image(), copy.before);
    }
    console::VirtualConsole screen;
    session::Session s(screen, copy.memory);
    s.clock = [] { return std::string("2026-12-23 17:05:02"); };  // the one Copy::import uses
    append::ImportRun importRun;
    importRun.batchIndividuals = 2;
    chooseFiles(s.settings, "PAF\\", "NOTES.TXT");
    s.settings.importMode = "A";
    // Only the first batch is committed: the run is left at RIN 3, as a kill
    // between two batches leaves it.
    screen.press({"Y", "N"});
    session::Step step = Step::AllConfirm;
    while (step != Step::End && importRun.journalBatches() < 1) step = program::advance(s, importRun, step);
    importRun.abandon();
    ASSERT_EQ(importRun.journalBatches(), 1u);
    journal::UndoOutcome outcome = copy.undo();
    EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
    EXPECT_NE(undoSaid(outcome).find("That import was cut off before it finished: its journal reaches RIN 1 to 2"),
              std::string::npos)
        << undoSaid(outcome);
    EXPECT_EQ(copy.image(), copy.before);
    EXPECT_FALSE(copy.memory.exists(kJournal));
  }
}

// Two imports of one text begun within one second, the first finished and
// logged, the second (into another RIN, or into the same one, asked whether
// to add the text again: yes) cut off after its batch's writes, before the
// seal of its end and its log line. The first's line is not the journal's:
// the second is taken back, and the first keeps its text. The first's
// journal put back beside the second's line is refused as stale.
TEST(UndoJournal, ALoggedImportOfTheSameTextInTheSameSecondIsNotTheJournals) {
  for (double second : {3.0, 1.0}) {
    SCOPED_TRACE(second);
    Copy copy;
    copy.import(1);
    const std::vector<dos::Bytes> afterFirst = copy.image();
    ASSERT_NE(afterFirst, copy.before);
    const std::string firstLog = copy.memory.text("PAF\\NOTEIN.LOG");
    const dos::Bytes firstJournal = copy.memory.bytes(kJournal);
    copy.import(second, "NOTES.TXT", second == 1);
    const std::vector<dos::Bytes> afterSecond = copy.image();
    ASSERT_NE(afterSecond, afterFirst);
    const dos::Bytes secondJournal = copy.memory.bytes(kJournal);

    copy.memory.setFile(kJournal, firstJournal);
    journal::UndoOutcome stale = copy.undo();
    EXPECT_EQ(stale.status, 1) << undoSaid(stale);
    EXPECT_NE(undoSaid(stale).find("the journal is of an earlier import"), std::string::npos) << undoSaid(stale);
    EXPECT_EQ(copy.image(), afterSecond);

    // Killed after its batch's writes, before the seal of its end and its log line.
    dos::Bytes cut = secondJournal;
    ASSERT_EQ(cut[cut.size() - journal::kJournalRecordLength + 4], 'F');
    cut.resize(cut.size() - journal::kJournalRecordLength);
    copy.memory.setFile(kJournal, cut);
    copy.memory.setFile("PAF\\NOTEIN.LOG", std::string_view(firstLog));
    journal::UndoOutcome outcome = copy.undo();
    EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
    EXPECT_NE(undoSaid(outcome).find("NOTES.TXT  RIN " + std::to_string(static_cast<int>(second)) + "  (not in NOTEIN.LOG"),
              std::string::npos)
        << undoSaid(outcome);
    EXPECT_EQ(copy.image(), afterFirst);
  }
}

// A finished import's journal cut before the seal of its first batch, and no
// log line beside it: what is left looks like a run cut off before its first
// write, but the files are longer than before that import. The undo refuses
// and keeps the journal, rather than say nothing was written.
TEST(UndoJournal, AJournalCutBeforeItsFirstSealOverAGrownDatabaseIsRefused) {
  Copy copy;
  copy.import(1);
  const std::vector<dos::Bytes> imported = copy.image();
  ASSERT_GT(imported[1].size(), copy.before[1].size());  // a fresh block
  dos::Bytes journal = copy.memory.bytes(kJournal);
  journal.resize(2 * journal::kJournalRecordLength);  // the start and one write
  copy.memory.setFile(kJournal, journal);
  copy.memory.remove("PAF\\NOTEIN.LOG");
  journal::UndoOutcome outcome = copy.undo();
  EXPECT_EQ(outcome.status, 1) << undoSaid(outcome);
  EXPECT_NE(undoSaid(outcome).find("Not undone: the journal holds no sealed batch, but notes2.dat is longer"),
            std::string::npos)
      << undoSaid(outcome);
  EXPECT_EQ(copy.image(), imported);
  EXPECT_EQ(copy.memory.bytes(kJournal), journal);
}

// A database without notes2.dat and a run cut off after its journal began,
// before its first write: it left its start record and the empty notes2.dat
// it made to read its first pass in. The undo finds nothing to undo and
// takes both away.
TEST(UndoJournal, TheEmptyNotesFileOfARunCutOffBeforeItsFirstWriteGoes) {
  Copy copy;
  dos::Bytes indiv = copy.memory.bytes("PAF\\INDIV2.DAT");
  for (std::size_t at = 92 + 90; at + 2 <= indiv.size(); at += 92) indiv[at] = indiv[at + 1] = 0;
  copy.memory.setFile("PAF\\INDIV2.DAT", indiv);
  copy.memory.remove("PAF\\NOTES2.DAT");
  copy.import(1);
  ASSERT_TRUE(copy.memory.exists("PAF\\NOTES2.DAT"));
  dos::Bytes journal = copy.memory.bytes(kJournal);
  journal.resize(journal::kJournalRecordLength);  // its start only
  copy.memory.setFile(kJournal, journal);
  copy.memory.remove("PAF\\NOTEIN.LOG");
  copy.memory.setFile("PAF\\INDIV2.DAT", indiv);
  copy.memory.setFile("PAF\\NOTES2.DAT", dos::Bytes{});
  journal::UndoOutcome outcome = copy.undo();
  EXPECT_NE(undoSaid(outcome).find("Nothing to undo: that import was cut off before its first write."), std::string::npos)
      << undoSaid(outcome);
  EXPECT_FALSE(copy.memory.exists("PAF\\NOTES2.DAT"));
  EXPECT_FALSE(copy.memory.exists(kJournal));
  EXPECT_EQ(copy.memory.bytes("PAF\\INDIV2.DAT"), indiv);
}

// A run whose journal cannot be written (the disk full at its first or second
// write) never writes the database, and leaves no journal behind.
TEST(UndoJournal, ARunRefusedBeforeItsFirstWriteLeavesNoJournal) {
  for (std::uint64_t k : {1, 2}) {
    SCOPED_TRACE(k);
    Copy copy;
    dos::FaultFileSystem faults(copy.memory);
    faults.failWrite(k);
    console::VirtualConsole screen;
    session::Session s(screen, faults);
    append::ImportRun importRun;
    chooseFiles(s.settings, "PAF\\", "NOTES.TXT");
    s.settings.importMode = "S";
    s.settings.currentRin = 1;
    screen.press({"N"});
    runUntilWaiting(s, importRun, Step::Append);
    EXPECT_EQ(copy.image(), copy.before);
    EXPECT_FALSE(copy.memory.exists(kJournal));
    EXPECT_NE(copy.memory.text("PAF\\NOTEIN.LOG").find("stopped: NOTEIN.UND could not be written"), std::string::npos)
        << copy.memory.text("PAF\\NOTEIN.LOG");
  }
}

// Journals with nothing in them are removed by the undo.
TEST(UndoJournal, AJournalWithNothingToUndoIsRemoved) {
  for (std::size_t keep : {0, 1}) {
    SCOPED_TRACE(keep);
    Copy copy;
    copy.import();
    dos::Bytes journal = copy.memory.bytes(kJournal);
    journal.resize(keep * journal::kJournalRecordLength);
    copy.memory.setFile(kJournal, journal);
    // As a run cut off before its first write leaves it: no log line, and
    // the database as it was.
    copy.memory.remove("PAF\\NOTEIN.LOG");
    copy.memory.setFile("PAF\\INDIV2.DAT", copy.before[0]);
    copy.memory.setFile("PAF\\NOTES2.DAT", copy.before[1]);
    copy.undo();
    EXPECT_FALSE(copy.memory.exists(kJournal));
  }
}

// The reader's edge cases: a tail cut off while a batch was journalled is
// passed over; anything after it is damage.
// Records of fresh blocks that stand for more writes than a journal may hold
// records are no journal of this program: the reader stops at them rather
// than holding them all.
TEST(UndoJournal, FreshBlockRecordsStandingForTooManyWritesAreRefused) {
  journal::StartRecord start{"2026-12-23 17:05:02", "NOTES.TXT  RIN 1 to 4", 92 * 5, 256, true};
  const std::uint64_t runId = journal::runIdOf(start);
  dos::Bytes bytes;
  journal::encodeRecord(start, runId, 0, bytes);
  journal::FreshRecords fresh;
  fresh.afterDigests.assign(journal::kFreshPerRecord, 7);
  const std::uint64_t records = (std::uint64_t{1} << 20) / journal::kFreshPerRecord + 1;
  for (std::uint64_t index = 1; index <= records; ++index) {
    fresh.firstRecord = static_cast<std::int64_t>(2 + (index - 1) * journal::kFreshPerRecord);
    journal::encodeRecord(fresh, runId, index, bytes);
  }
  journal::JournalContents contents = journal::readJournalBytes(bytes);
  EXPECT_NE(contents.damage.find("longer than any journal"), std::string::npos) << contents.damage;
  EXPECT_TRUE(contents.batches.empty());
}

// A write record naming a record far past any database file (its byte
// offset beyond 64 bits) is no journal of this program, as a fresh-block
// record that does is not: the batch it stands in is not taken back.
TEST(UndoJournal, AWriteToARecordPastAnyFileIsRefused) {
  journal::StartRecord start{"2026-12-23 17:05:02", "NOTES.TXT  RIN 1 to 4", 92 * 5, 256, true};
  const std::uint64_t runId = journal::runIdOf(start);
  for (std::int64_t record : {(std::int64_t{1} << 40) + 1, (std::int64_t{1} << 56) + 1}) {
    dos::Bytes bytes;
    journal::encodeRecord(start, runId, 0, bytes);
    journal::encodeWrite(journal::JournalFile::Notes, journal::WritePhase::Linking, record, dos::Bytes(256, 0),
                         journal::bytesDigest(dos::Bytes(256, 1)), runId, 1, bytes);
    journal::encodeRecord(journal::BatchSeal{1, 1, 1, 1, 92 * 5, 512}, runId, 2, bytes);
    journal::JournalContents contents = journal::readJournalBytes(bytes);
    EXPECT_TRUE(contents.batches.empty()) << record;
  }
}

TEST(UndoJournal, TheReaderPassesOverOnlyATornTail) {
  Copy copy;
  copy.import();
  const dos::Bytes whole = copy.memory.bytes(kJournal);
  journal::JournalContents read = journal::readJournalBytes(whole);
  const std::size_t firstBatchEnd = 1 + read.batches[0].writes.size() + 1;
  struct Case {
    const char* name;
    dos::Bytes bytes;
    std::size_t batches;
    bool damaged;
  };
  auto cut = [&](std::size_t bytes) { return dos::Bytes(whole.begin(), whole.begin() + static_cast<long>(bytes)); };
  dos::Bytes holed = cut((firstBatchEnd + 2) * journal::kJournalRecordLength);
  std::fill(holed.end() - 2 * static_cast<long>(journal::kJournalRecordLength),
            holed.end() - static_cast<long>(journal::kJournalRecordLength), 0);
  dos::Bytes sealedHole = cut(whole.size() - journal::kJournalRecordLength);  // no run seal
  std::fill(sealedHole.begin() + static_cast<long>(firstBatchEnd * journal::kJournalRecordLength),
            sealedHole.begin() + static_cast<long>((firstBatchEnd + 1) * journal::kJournalRecordLength), 0xff);
  dos::Bytes zeros = whole;
  zeros.resize(whole.size() + 5000, 0);
  const Case cases[] = {
      {"whole", whole, 2, false},
      {"cut inside batch 2", cut((firstBatchEnd + 1) * journal::kJournalRecordLength + 17), 1, false},
      {"a hole in the last records of batch 2", holed, 1, false},
      {"batch 2 with a lost record and its seal", sealedHole, 1, false},
      {"zeros after the run's seal", zeros, 2, false},
      {"only the start", cut(journal::kJournalRecordLength), 0, false},
      {"a torn start", cut(100), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal::JournalContents journal = journal::readJournalBytes(c.bytes);
    EXPECT_EQ(journal.batches.size(), c.batches);
    EXPECT_EQ(!journal.damage.empty(), c.damaged) << journal.damage;
  }
}

// notein --undo shows the import, then asks on a terminal; --yes answers for
// a script; without either it refuses with status 2.
TEST(UndoCall, ShowsAsksAndAnswers) {
  struct Case {
    std::vector<std::string> args;
    bool terminal;
    std::string answer;
    int status;
    bool undone;
    std::string errStart;
  };
  const Case cases[] = {
      {{"--undo", "PAF", "--yes"}, false, "", 0, true, ""},
      {{"--undo", "--yes", "PAF"}, true, "", 0, true, ""},
      {{"--undo", "PAF"}, true, "y\n", 0, true, ""},
      {{"--undo", "PAF"}, true, "N\n", 1, false, ""},
      {{"--undo", "PAF"}, true, "", 1, false, ""},
      {{"--undo", "PAF"}, false, "y\n", 2, false, "notein: --undo asks before it takes an import back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + (c.terminal ? " on a terminal answering " + c.answer : " without a terminal"));
    Copy copy;
    copy.import(1);
    const std::vector<dos::Bytes> imported = copy.image();
    std::istringstream in(c.answer);
    std::ostringstream out, err;
    dos::MemoryFileSystem& files = copy.memory;
    EXPECT_EQ(program::runUndoCall(c.args, files, out, err, {&in, c.terminal}), c.status);
    EXPECT_EQ(out.str().rfind("The last import: 2026-12-23 17:05:02  NOTES.TXT  RIN 1  lines stored ", 0), 0u)
        << out.str();
    const bool asks = c.terminal && c.args.size() == 2;
    EXPECT_EQ(out.str().find("Undo this import ? [Y/N] ") != std::string::npos, asks);
    EXPECT_EQ(err.str().substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(copy.image(), c.undone ? copy.before : imported);
    EXPECT_EQ(copy.memory.exists(kJournal), !c.undone);
  }
}

}  // namespace
