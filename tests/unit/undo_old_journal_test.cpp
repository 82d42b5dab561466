// An import made by version 1.0.0, whose journal is kept by the byte-at-a-time
// digest (tests/fixtures/import-1.0.0, written by that version): the undo of
// today takes it back exactly, refuses it tampered with or mixed with records
// of today's form, changing nothing, and an undo of it cut off anywhere is
// finished by the next one, its mark written in the journal's own form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "fault_loop.h"
#include "journal/journal_records.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "undo_said.h"

namespace old_import {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "import-1.0.0";
const std::string kDir = "PAF\\";
const std::string kJournal = "PAF\\NOTEIN.UND";
constexpr std::size_t kRecord = journal::kJournalRecordLength;
const std::vector<std::string> kDatabase = {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"};

dos::Bytes fixtureBytes(const std::string& folder, const std::string& name) {
  std::ifstream in(kFixture / folder / name, std::ios::binary);
  EXPECT_TRUE(in) << (kFixture / folder / name);
  return dos::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<dos::Bytes> imageOf(const dos::MemoryFileSystem& memory) {
  std::vector<dos::Bytes> image;
  for (const std::string& name : kDatabase) image.push_back(memory.bytes(kDir + name));
  return image;
}

// The database as that import left it, with its journal and log.
struct OldImport {
  OldImport() {
    memory.addDirectory("PAF");
    for (const std::string& name : kDatabase) {
      memory.setFile(kDir + name, fixtureBytes("after", name));
      before.push_back(fixtureBytes("before", name));
    }
    for (const char* name : {"NOTEIN.UND", "NOTEIN.LOG"}) memory.setFile(kDir + name, fixtureBytes("after", name));
  }
  dos::Bytes journal() const { return memory.bytes(kJournal); }

  dos::MemoryFileSystem memory;
  std::vector<dos::Bytes> before;
};

// Seals record `index` of `journal` again with `form`'s digest.
void resealed(dos::Bytes& journal, std::size_t index, journal::DigestForm form) {
  const std::span<const std::uint8_t> bytes(journal.data() + index * kRecord, kRecord - 8);
  const std::uint64_t digest = journal::bytesDigest(bytes, form);
  for (int i = 0; i < 8; ++i) journal[index * kRecord + kRecord - 8 + i] = static_cast<std::uint8_t>(digest >> (8 * i));
}

TEST(OldJournal, IsReadInTheFormItsStartChecksWith) {
  OldImport old;
  const journal::JournalContents contents = journal::readJournalBytes(old.journal());
  ASSERT_EQ(contents.damage, "");
  EXPECT_EQ(contents.form, journal::DigestForm::Bytewise);
  EXPECT_EQ(contents.runId, journal::runIdOf(contents.start, journal::DigestForm::Bytewise));
  EXPECT_TRUE(contents.finished());
  ASSERT_EQ(contents.batches.size(), 1u);
  EXPECT_EQ(contents.batches[0].writes.size(), 19u);  // 14 fresh blocks, the header, 2 old last blocks, 2 notesRefs
  EXPECT_EQ(contents.wholeRecords, old.journal().size() / kRecord);
  // Every written record holds what the journal says that import wrote there.
  const dos::Bytes notes = old.memory.bytes("PAF\\NOTES2.DAT");
  for (const journal::WriteRecord& write : contents.batches[0].writes) {
    if (write.file != journal::JournalFile::Notes || write.before.size() != 256) continue;
    const std::span<const std::uint8_t> now(notes.data() + (write.record - 1) * 256, 256);
    EXPECT_EQ(journal::bytesDigest(now, journal::DigestForm::Bytewise), write.afterDigest) << write.record;
  }
  // Today's journals still read in today's form.
  journal::StartRecord start{"2026-12-25 18:00:00", "A.TXT  RIN 1", 460, 768, true};
  dos::Bytes today;
  journal::encodeRecord(start, journal::runIdOf(start), 0, today);
  EXPECT_EQ(journal::readJournalBytes(today).form, journal::DigestForm::Lanes);
}

TEST(OldJournal, IsUndoneExactly) {
  OldImport old;
  const journal::UndoOutcome outcome = journal::undoLastImport(old.memory, kDir, "2026-12-25 18:01:00");
  EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
  EXPECT_EQ(imageOf(old.memory), old.before);
  EXPECT_FALSE(old.memory.exists(kJournal));
  EXPECT_NE(old.memory.text("PAF\\NOTEIN.LOG").find("undo of the import of 2026-12-25 17:40:00"), std::string::npos)
      << old.memory.text("PAF\\NOTEIN.LOG");
}

// That run cut off after its batch (no seal of the run's end, and no line in
// the log, as a kill leaves it): taken back as far as its batch reaches.
TEST(OldJournal, CutOffAfterItsBatchIsUndoneAsFarAsItReaches) {
  OldImport old;
  dos::Bytes journal = old.journal();
  journal.resize(21 * kRecord);
  old.memory.setFile(kJournal, journal);
  old.memory.remove("PAF\\NOTEIN.LOG");
  const journal::UndoOutcome outcome = journal::undoLastImport(old.memory, kDir, "later");
  EXPECT_EQ(outcome.status, 0) << undoSaid(outcome);
  EXPECT_NE(undoSaid(outcome).find("RIN 1 to 4"), std::string::npos) << undoSaid(outcome);
  EXPECT_EQ(imageOf(old.memory), old.before);
  EXPECT_FALSE(old.memory.exists(kJournal));
}

// Each way of breaking the old journal or the database it names: refused,
// nothing changed, the journal kept.
TEST(OldJournal, TamperedWithIsRefusedChangingNothing) {
  using Change = std::function<void(OldImport&)>;
  auto inJournal = [](std::function<void(dos::Bytes&)> change) {
    return [change](OldImport& old) {
      dos::Bytes journal = old.journal();
      change(journal);
      old.memory.setFile(kJournal, journal);
    };
  };
  auto flip = [&](std::size_t at) { return inJournal([at](dos::Bytes& j) { j[at] ^= 0x08; }); };
  auto cut = [&](std::size_t length) { return inJournal([length](dos::Bytes& j) { j.resize(length); }); };
  struct Case {
    const char* what;
    Change change;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a bit of the start's text", flip(60), "its first record does not check"},
      {"a bit of a fresh block's record", flip(5 * kRecord + 100), "record 6 does not check"},
      {"a bit of the header's digest of what was written", flip(15 * kRecord + 33), "record 16 does not check"},
      {"a bit of the batch's seal", flip(20 * kRecord + 24), "record 21 does not check"},
      {"a bit of the run's seal", flip(21 * kRecord + 40), "record 22 does not check"},
      {"the run's seal cut off", cut(21 * kRecord), "NOTEIN.LOG says that import came to its end"},
      {"cut within a fresh block's record", cut(9 * kRecord + 100), "NOTEIN.LOG says that import came to its end"},
      {"a record sealed with today's digest",
       inJournal([](dos::Bytes& j) { resealed(j, 7, journal::DigestForm::Lanes); }),
       "record 8 is kept by another digest than its start"},
      {"the run's seal sealed with today's digest",
       inJournal([](dos::Bytes& j) { resealed(j, 21, journal::DigestForm::Lanes); }),
       "record 22 is kept by another digest than its start"},
      {"a fresh-block record, which that version never wrote, in its form",
       inJournal([](dos::Bytes& j) {
         const journal::JournalContents contents = journal::readJournalBytes(j);
         dos::Bytes fresh;
         journal::encodeRecord(journal::FreshRecords{journal::JournalFile::Notes, 256, 4, {0}}, contents.runId, 1,
                               fresh, journal::DigestForm::Bytewise);
         std::copy(fresh.begin(), fresh.end(), j.begin() + kRecord);
       }),
       "record 2 does not check"},
      {"a note block changed since",
       [](OldImport& old) {
         dos::Bytes notes = old.memory.bytes("PAF\\NOTES2.DAT");
         notes[9 * 256 + 40] ^= 1;
         old.memory.setFile("PAF\\NOTES2.DAT", notes);
       },
       "not undone"},
      {"notes2.dat cut by a block",
       [](OldImport& old) {
         dos::Bytes notes = old.memory.bytes("PAF\\NOTES2.DAT");
         notes.resize(notes.size() - 256);
         old.memory.setFile("PAF\\NOTES2.DAT", notes);
       },
       "notes2.dat is shorter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OldImport old;
    c.change(old);
    const std::vector<dos::Bytes> image = imageOf(old.memory);
    const dos::Bytes journal = old.journal();
    const journal::UndoOutcome outcome = journal::undoLastImport(old.memory, kDir, "later");
    const std::string said = undoSaid(outcome);
    EXPECT_EQ(outcome.status, 1) << said;
    EXPECT_NE(said.find("Not undone: "), std::string::npos) << said;
    if (std::string(c.says) != "not undone") {
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    EXPECT_EQ(imageOf(old.memory), image);
    EXPECT_EQ(old.journal(), journal);
  }
}

// The undo failing once at each of its operations: the next undo finishes
// it, reading the mark the first one wrote in the journal's old form.
TEST(OldJournal, AnUndoCutOffAnywhereIsFinishedByTheNext) {
  std::uint64_t operations = 0;
  {
    OldImport old;
    dos::FaultFileSystem counting(old.memory);
    ASSERT_EQ(journal::undoLastImport(counting, kDir, "later").status, 0);
    operations = counting.operationCount();
  }
  FaultLoop failing = FaultLoop::toTheEnd("failing once", 1, operations);
  bool markRead = false;
  for (std::uint64_t k = 1; k <= operations + 1; ++k) {
    OldImport old;
    dos::FaultFileSystem faults(old.memory);
    faults.failOnce(k);
    journal::undoLastImport(faults, kDir, "later");
    failing.ran(k, faults.injectedFailures() > 0);
    if (old.memory.exists(kJournal)) {
      const journal::JournalContents contents = journal::readJournalBytes(old.journal());
      EXPECT_EQ(contents.damage, "") << "at " << faults.describe(k);
      EXPECT_EQ(contents.form, journal::DigestForm::Bytewise);
      markRead = markRead || contents.undoBegun;
    }
    const journal::UndoOutcome finished = journal::undoLastImport(old.memory, kDir, "later");
    EXPECT_EQ(imageOf(old.memory), old.before) << "at " << faults.describe(k) << ": " << undoSaid(finished);
    EXPECT_FALSE(old.memory.exists(kJournal));
  }
  EXPECT_TRUE(markRead);  // some undo was cut off after its mark
}

}  // namespace old_import
