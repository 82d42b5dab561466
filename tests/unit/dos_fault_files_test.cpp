/*
 * Runs file operations through a FaultFileSystem laid over a MemoryFileSystem, and checks how it
 * numbers them, fails chosen ones and plays a crash. Faults are set before the operations they are
 * to hit, by number, by write or by kind of call. The memory system underneath is read directly to
 * see what reached the files, which adds nothing to the count. In a crash, flushed writes stay and
 * a CrashLoss picks which unflushed ones are lost; later calls through the wrapper throw.
 */
#include <gtest/gtest.h>

#include <set>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"

using namespace dos;

namespace {

// Sixteen bytes is the record length given to openRecords, so joined records make a file image in
// which record r starts at byte (r - 1) * 16.
Bytes record(std::uint8_t fill) { return Bytes(16, fill); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A small import-like run: the operations are numbered 1 to 14 as commented.
void importLike(FileSystem& files) {
  // The tests rely on these numbers: the table of kinds, the crash after operation 8 and
  // describe(7) all shift if a call is added or moved.
  files.probeLength("PAF\\notes2.dat", Access::ReadWrite);  // 1
  auto notes = files.openRecords("paf\\NOTES2.DAT", 16, Access::ReadWrite);  // 2
  notes->read(1);                                           // 3
  notes->write(3, record('a'));                             // 4
  notes->write(4, record('b'));                             // 5
  // This flush divides the writes: records 3 and 4 survive a crash after operation 8, while the
  // writes of records 5 and 1 are still open to loss.
  notes->flush();                                           // 6
  notes->write(5, record('c'));                             // 7
  notes->write(1, record('d'));                             // 8
  auto text = files.openText("T.TXT");                      // 9
  text->atEnd();                                            // 10
  text->readLine();                                         // 11
  text->close();                                            // 12
  files.replaceFile("REPEAT.$$$", "\"x\"\r\n");             // 13
  notes->close();                                           // 14
}

struct Fixture {
  Fixture() {
    memory.setFile("PAF\\NOTES2.DAT", concat({record('h'), record('2')}));
    memory.setFile("T.TXT", std::string_view("line\r\n"));
  }
  // Declared before the wrapper that is built on it, so it is constructed first and destroyed
  // last.
  MemoryFileSystem memory;
  FaultFileSystem faults{memory};
};

// Runs the import-like run; the operation that failed, or 0.
std::uint64_t failingOperation(Fixture& f, FileOp* op = nullptr) {
  try {
    importLike(f.faults);
  } catch (const Failure& failure) {
    if (op) *op = failure.fileOp;
    // The failed operation is counted too and the throw ends the run, so the count is its number.
    // Numbering starts at 1, which leaves 0 to mean that nothing failed.
    return f.faults.operationCount();
  }
  return 0;
}

const Bytes kInitial = concat({record('h'), record('2')});

}  // namespace

TEST(FaultFiles, AFaultFreeRunIsCountedAndForwardedUnchanged) {
  Fixture f;
  EXPECT_EQ(failingOperation(f), 0u);
  EXPECT_EQ(f.faults.operationCount(), 14u);
  EXPECT_EQ(f.faults.writeCount(), 4u);
  EXPECT_EQ(f.faults.injectedFailures(), 0u);
  // The list of calls is indexed from 0, so entry 9 is operation 10; describe takes the
  // operation's number itself.
  EXPECT_EQ(f.faults.calls()[9].call, dos::Call::AtEnd);
  EXPECT_EQ(f.faults.describe(7), "7: write paf\\NOTES2.DAT record 5");
  EXPECT_EQ(f.memory.bytes("paf\\notes2.dat"),
            concat({record('d'), record('2'), record('a'), record('b'), record('c')}));
  EXPECT_EQ(f.memory.text("REPEAT.$$$"), "\"x\"\r\n");
  EXPECT_EQ(f.memory.openCount(), 0u);
}

TEST(FaultFiles, EachOperationCanBeFailedOnceAndFailsAsItsOwnKind) {
  // A failure's kind is coarser than the call: the probe fails as Open, atEnd as ReadLine and
  // replaceFile as Create.
  const FileOp kinds[] = {FileOp::Open,  FileOp::Open,  FileOp::Read,     FileOp::Write,    FileOp::Write,
                          FileOp::Flush, FileOp::Write, FileOp::Write,    FileOp::Open,     FileOp::ReadLine,
                          FileOp::ReadLine, FileOp::Close, FileOp::Create, FileOp::Close};
  for (std::uint64_t k = 1; k <= 14; ++k) {
    // The count runs on for the life of a wrapper, so each k needs a fresh one to start again from
    // 1.
    Fixture f;
    f.faults.failOnce(k);
    FileOp op{};
    EXPECT_EQ(failingOperation(f, &op), k);
    EXPECT_EQ(op, kinds[k - 1]) << f.faults.describe(k);
    EXPECT_EQ(f.faults.injectedFailures(), 1u);
  }
}

TEST(FaultFiles, FailOnceLetsTheNextAttemptThroughFailFromDoesNot) {
  Fixture once;
  once.faults.failOnce(2);
  Fixture from;
  from.faults.failFrom(2);
  const std::pair<Fixture*, std::vector<bool>> cases[] = {{&once, {true, false, true, true}},
                                                          {&from, {true, false, false, false}}};
  for (const auto& [f, expected] : cases) {
    std::vector<bool> passed;
    for (int attempt = 0; attempt < 4; ++attempt) {
      try {
        f->faults.probeLength("t.txt", Access::Read);
        passed.push_back(true);
      } catch (const Failure& failure) {
        // The failure carries the name as the caller spelled it, not as the file was stored.
        EXPECT_EQ(failure.name, "t.txt");
        passed.push_back(false);
      }
    }
    EXPECT_EQ(passed, expected);
  }
}

TEST(FaultFiles, AFailedWriteChangesNothingAndOnlyThatWriteFails) {
  Fixture f;
  // This counts writes only: the open is operation 1, so the second write is operation 3. The
  // refused write still counts, which gives three at the end.
  f.faults.failWrite(2);
  auto notes = f.faults.openRecords("PAF\\NOTES2.DAT", 16, Access::ReadWrite);
  notes->write(3, record('a'));
  EXPECT_THROW(notes->write(1, record('b')), Failure);
  notes->write(4, record('c'));
  EXPECT_EQ(notes->read(1), record('h'));
  EXPECT_EQ(f.memory.bytes("PAF\\NOTES2.DAT"), concat({record('h'), record('2'), record('a'), record('c')}));
  EXPECT_EQ(f.faults.writeCount(), 3u);
}

TEST(FaultFiles, ACrashKeepsFlushedWritesAndLosesTheChosenUnflushedOnes) {
  struct CrashCase {
    const char* what;
    CrashLoss loss;
    Bytes after;
  };
  // Bit 0 of a mask stands for the oldest unflushed write, here record 5, and bit 1 for the next,
  // record 1; a set bit loses that write. Mask 0b01 thus leaves four records with 'd' in the
  // first, and 0b10 leaves five with the old 'h'.
  const CrashCase cases[] = {
      {"all lost", CrashLoss::all(), concat({kInitial, record('a'), record('b')})},
      {"none lost", CrashLoss::none(), concat({record('d'), record('2'), record('a'), record('b'), record('c')})},
      {"first lost", CrashLoss::mask(0b01), concat({record('d'), record('2'), record('a'), record('b')})},
      {"second lost", CrashLoss::mask(0b10), concat({kInitial, record('a'), record('b'), record('c')})},
  };
  for (const CrashCase& c : cases) {
    Fixture f;
    f.faults.crashAfter(8, c.loss);
    FileOp op{};
    // Eight operations go through; the ninth, opening the text, is the one that meets the crash.
    EXPECT_EQ(failingOperation(f, &op), 9u) << c.what;
    EXPECT_EQ(op, FileOp::Open);
    EXPECT_TRUE(f.faults.crashed());
    EXPECT_EQ(f.memory.bytes("PAF\\NOTES2.DAT"), c.after) << c.what;
    // After the crash the wrapper refuses everything and the refused remove deletes nothing, while
    // the memory system still answers, as the disk would after a restart.
    EXPECT_THROW(f.faults.probeLength("T.TXT", Access::Read), Failure);
    EXPECT_THROW(f.faults.remove("T.TXT"), Failure);
    EXPECT_TRUE(f.memory.exists("T.TXT"));
  }
}

TEST(FaultFiles, EveryPostCrashStateCanBeListed) {
  Fixture f;
  f.faults.crashAfter(8);
  failingOperation(f);
  std::vector<UnflushedWrite> unflushed = f.faults.unflushedWrites();
  ASSERT_EQ(unflushed.size(), 2u);
  // Record 5 begins at (5 - 1) * 16 = 64.
  EXPECT_EQ(unflushed[0].offset, 64u);
  EXPECT_EQ(unflushed[1].bytes, record('d'));
  std::set<Bytes> states;
  // Two unflushed writes give 2 * 2 = 4 masks, and each must lead to different content. One image
  // comes back because just one file has unflushed writes.
  for (std::uint64_t mask = 0; mask < 4; ++mask) {
    auto images = f.faults.crashImages(CrashLoss::mask(mask));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.begin()->first, "paf\\NOTES2.DAT");  // the name it was first written by
    states.insert(images.begin()->second);
  }
  EXPECT_EQ(states.size(), 4u);
  EXPECT_EQ(f.faults.crashImages(CrashLoss::seeded(7)), f.faults.crashImages(CrashLoss::seeded(7)));
  std::set<Bytes> seeded;
  // A seed gives the same losses each time, and 32 seeds together must reach all four states and
  // no others.
  for (std::uint64_t seed = 0; seed < 32; ++seed) seeded.insert(f.faults.crashImages(CrashLoss::seeded(seed)).begin()->second);
  EXPECT_EQ(seeded, states);
}

TEST(FaultFiles, AFlushCoversEveryWriteOfItsFileUnderAnySpellingAndNoOther) {
  Fixture f;
  f.memory.setFile("PAF\\INDIV2.DAT", record('i'));
  auto notes = f.faults.openRecords("PAF\\NOTES2.DAT", 16, Access::ReadWrite);
  auto individuals = f.faults.openRecords("PAF\\INDIV2.DAT", 16, Access::ReadWrite);
  notes->write(1, record('n'));
  individuals->write(1, record('j'));
  notes->close();
  // A second handle, with another case and slash, flushes the write made through the first, so
  // unflushed writes belong to the file and not to the handle.
  auto again = f.faults.openRecords("paf/notes2.dat", 16, Access::ReadWrite);
  again->flush();
  f.faults.crashNow();
  EXPECT_EQ(f.memory.bytes("PAF\\NOTES2.DAT"), concat({record('n'), record('2')}));
  EXPECT_EQ(f.memory.bytes("PAF\\INDIV2.DAT"), record('i'));
  EXPECT_THROW(again->close(), Failure);
}

TEST(FaultFiles, ReplacedAndRemovedFilesStayAsTheyWere) {
  Fixture f;
  auto notes = f.faults.openRecords("PAF\\NOTES2.DAT", 16, Access::ReadWrite);
  notes->write(1, record('n'));
  // Replacing the file settles its content: the earlier unflushed write is forgotten, and the
  // crash neither brings back the old records nor leaves an image to list.
  f.faults.replaceFile("PAF\\NOTES2.DAT", "new");
  f.faults.remove("T.TXT");
  f.faults.crashNow();
  EXPECT_EQ(f.memory.text("PAF\\NOTES2.DAT"), "new");
  EXPECT_FALSE(f.memory.exists("T.TXT"));
  EXPECT_TRUE(f.faults.crashImages(CrashLoss::none()).empty());
}

TEST(FaultFiles, ACrashAtZeroCutsOffTheFirstOperation) {
  Fixture f;
  // Zero lets nothing through; the first operation is refused and counted as 1.
  f.faults.crashAfter(0);
  EXPECT_EQ(failingOperation(f), 1u);
  EXPECT_EQ(f.memory.bytes("PAF\\NOTES2.DAT"), kInitial);
}

TEST(FaultFiles, FaultsByKindOfOperation) {
  Fixture f;
  f.faults.failNext(dos::Call::Remove);
  f.faults.failEvery(dos::Call::OpenText);
  f.memory.setFile("A.TXT", std::string_view("a"));
  EXPECT_THROW(f.faults.remove("A.TXT"), Failure);
  f.faults.remove("A.TXT");  // the next one goes through
  EXPECT_FALSE(f.memory.exists("A.TXT"));
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_THROW(f.faults.openText("T.TXT"), Failure);
  // One remove and three opens; the remove that went through is not among them.
  EXPECT_EQ(f.faults.injectedFailures(), 4u);
}

TEST(FaultFiles, AFailedReplaceCanLeaveHalfItsContent) {
  Fixture f;
  f.faults.replaceFile("R.TXT", "kept");
  f.faults.failEvery(dos::Call::ReplaceFile);
  EXPECT_THROW(f.faults.replaceFile("S.TXT", "abcdef"), Failure);
  EXPECT_FALSE(f.memory.exists("S.TXT"));
  // From here a failed replace leaves the first half of its content, 3 of 6 bytes; before this
  // call it left no file.
  f.faults.tearFailedReplaces();
  EXPECT_THROW(f.faults.replaceFile("S.TXT", "abcdef"), Failure);
  EXPECT_EQ(f.memory.bytes("S.TXT"), (Bytes{'a', 'b', 'c'}));
  ASSERT_EQ(f.faults.replacements().size(), 1u);  // only the one that went through
  EXPECT_EQ(f.faults.replacements()[0], (std::pair<std::string, std::string>("R.TXT", "kept")));
}

TEST(FaultFiles, TheLockIsAnOperationThatCanFail) {
  const std::string indiv = "PAF\\INDIV2.DAT";
  MemoryFileSystem memory;
  memory.setFile("paf\\indiv2.dat", Bytes(184, 0));
  FaultFileSystem faults(memory);
  faults.failOnce(1);
  // An injected fault throws, unlike a lock held elsewhere, for which the memory system returns
  // null.
  EXPECT_THROW(faults.tryLock(indiv), Failure);
  EXPECT_FALSE(memory.locked(indiv));
  // Kept in a variable because the lock is given up with its handle. This is operation 2, the
  // number describe is asked for.
  auto lock = faults.tryLock(indiv);
  EXPECT_NE(lock, nullptr);
  EXPECT_TRUE(memory.locked(indiv));
  EXPECT_EQ(faults.describe(2), "2: lock " + indiv);
}
