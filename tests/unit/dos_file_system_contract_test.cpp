// What every file system of the program promises, proved on each: the native
// one of the platform the tests run on (POSIX, or Win32 under Windows), the
// one held in memory, and the fault layer over memory when it injects nothing.
// A test double that passes here behaves as the real thing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "dos/native_file_system.h"
#include "failure_of.h"
#include "scratch_folder.h"

using namespace dos;
namespace fs = std::filesystem;

namespace {

// Each harness holds a file system whose current directory is empty at the
// start, and lays files out under it by their stored names ("PAF/INDIV2.DAT").
struct DiskFiles {
  // The folder is declared before the file system because members are built in that order: its
  // root must exist when nativeFileSystem receives the path. Destruction runs in reverse, so the
  // file system goes before the folder under it.
  ScratchFolder folder{"dos-files"};
  std::unique_ptr<FileSystem> native = nativeFileSystem(folder.root().string());

  FileSystem& files() { return *native; }
  void put(const std::string& name, std::string_view content) { folder.put(name, content); }
  void makeDirectory(const std::string& name) { fs::create_directories(folder.root() / name); }
  // This asks the host directly, so on a case-sensitive disk the spelling must match the stored
  // one, unlike names given to files().
  bool exists(const std::string& name) const { return fs::exists(folder.root() / name); }
  std::string contents(const std::string& name) const { return folder.contents(name); }
};

// The helpers reach the memory store directly, so a test can arrange and inspect files without
// going through the FileSystem interface it is checking.
struct MemoryFiles {
  MemoryFileSystem memory;

  FileSystem& files() { return memory; }
  void put(const std::string& name, std::string_view content) { memory.setFile(name, content); }
  void makeDirectory(const std::string& name) { memory.addDirectory(name); }
  bool exists(const std::string& name) const { return memory.exists(name); }
  std::string contents(const std::string& name) const { return memory.text(name); }
};

// Setup and inspection are inherited and go straight to memory; just the calls made through
// files() pass the fault layer. This files() hides the base one rather than overriding it, which
// works because the fixture calls it on the concrete harness type. The base is built first, so
// memory exists when faults takes its reference.
struct FaultOverMemory : MemoryFiles {
  FaultFileSystem faults{memory};
  FileSystem& files() { return faults; }
};

// The test framework builds a new fixture for each test and type, so every test starts with its
// own empty harness. Test bodies reach members through this-> because the base class depends on
// the template parameter.
template <class Harness>
class FileSystemContract : public ::testing::Test {
 protected:
  Harness under;
  FileSystem& files() { return under.files(); }

  // Reads by the same atEnd and readLine loop for each harness, so an empty file gives an empty
  // list, not one empty line. The name goes through files() and may be in any case.
  std::vector<std::string> lines(const std::string& name) {
    auto text = files().openText(name);
    std::vector<std::string> result;
    while (!text->atEnd()) result.push_back(text->readLine());
    text->close();
    return result;
  }
};

using FileSystems = ::testing::Types<DiskFiles, MemoryFiles, FaultOverMemory>;
// Each TYPED_TEST below runs once for each harness in the list; a new file system joins the
// contract by gaining a harness there.
TYPED_TEST_SUITE(FileSystemContract, FileSystems);

const std::string kIndiv = "PAF\\INDIV2.DAT";

}  // namespace

// The file is two records of 92 bytes, 184 in all, and record 2 is its last 92 bytes. The doubled
// separator in the last spelling counts as one.
TYPED_TEST(FileSystemContract, EverySpellingOfANameFindsTheOneFile) {
  this->under.put("PAF/INDIV2.DAT", std::string(184, 'i'));
  for (const std::string name : {"PAF\\INDIV2.DAT", "paf\\indiv2.dat", "Paf/Indiv2.Dat", "PAF//INDIV2.DAT"}) {
    EXPECT_EQ(this->files().probeLength(name, Access::ReadWrite), 184u) << name;
    auto records = this->files().openRecords(name, 92, Access::Read);
    EXPECT_EQ(records->read(2), Bytes(92, 'i')) << name;
    records->close();
  }
}

// Records are numbered from 1. With 92-byte records, record 2 begins at byte 92 of the 100, so 8
// bytes come from the file and 84 are zeros. Record 9 lies wholly past the end and still reads as
// a full record.
TYPED_TEST(FileSystemContract, RecordsPastTheEndReadAsZerosAndWritesGrowTheFile) {
  this->under.put("NOTES2.DAT", std::string(100, '\x07'));
  auto notes = this->files().openRecords("notes2.dat", 92, Access::ReadWrite);
  Bytes partial = notes->read(2);
  EXPECT_EQ(Bytes(partial.begin(), partial.begin() + 8), Bytes(8, 7));
  EXPECT_EQ(Bytes(partial.begin() + 8, partial.end()), Bytes(84, 0));
  EXPECT_EQ(notes->read(9), Bytes(92, 0));
  // Record 0 does not exist, and a write must be a whole record: 91 bytes for a length of 92 is
  // refused. Neither failure closes the file, as the calls after them show.
  EXPECT_EQ(failureOf([&] { notes->read(0); }).fileOp, FileOp::Read);
  EXPECT_EQ(failureOf([&] { notes->write(1, Bytes(91, 1)); }).fileOp, FileOp::Write);

  // Record 4 covers bytes 276 to 367, so the file grows to 368 bytes. The gap from byte 100 to 275
  // must become 176 zeros, which also leaves record 3 all zeros.
  notes->write(4, Bytes(92, 'w'));
  EXPECT_EQ(notes->length(), 4u * 92);
  EXPECT_EQ(notes->read(3), Bytes(92, 0));
  notes->flush();
  notes->close();
  EXPECT_EQ(this->under.contents("NOTES2.DAT"),
            std::string(100, '\x07') + std::string(176, '\0') + std::string(92, 'w'));
  // Once closed, the record file stays usable as an object, but a read on it throws a Read
  // failure.
  EXPECT_EQ(failureOf([&] { notes->read(1); }).fileOp, FileOp::Read);
  notes->close();  // a second close is harmless
}

// The file holds two records of 128 bytes. A run of three from record 2 takes one real record and
// two past the end, so 128 bytes of content are followed by 256 zeros.
TYPED_TEST(FileSystemContract, RunsOfRecordsReadAndWriteAsTheirRecords) {
  this->under.put("NOTES2.DAT", std::string(256, 'n'));
  auto notes = this->files().openRecords("NOTES2.DAT", 128, Access::ReadWrite);
  Bytes run = notes->readRun(2, 3);
  Bytes expected(128, 'n');
  expected.resize(3 * 128, 0);
  EXPECT_EQ(run, expected);
  // The run's record count follows from the size of the bytes: 256 bytes are records 3 and 4, and
  // the file ends at 512. The 200 bytes tried below are no multiple of 128 and are refused.
  notes->writeRun(3, Bytes(256, 'r'));
  EXPECT_EQ(notes->length(), 4u * 128);
  EXPECT_EQ(notes->read(4), Bytes(128, 'r'));
  EXPECT_EQ(failureOf([&] { notes->writeRun(1, Bytes(200, 0)); }).fileOp, FileOp::Write);
  notes->close();
}

// The caller's buffer starts empty and is sized by the call, then used again. The second run
// begins at byte 8 of 10, so two bytes are real and the other six must be overwritten with zeros.
TYPED_TEST(FileSystemContract, ARunReadIntoAKeptBufferReadsZerosPastTheEnd) {
  this->under.put("INDIV2.DAT", "aaaabbbbcc");
  auto indiv = this->files().openRecords("indiv2.dat", 4, Access::Read);
  Bytes buffer;
  indiv->readRunInto(1, 2, buffer);
  EXPECT_EQ(buffer, (Bytes{'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b'}));
  indiv->readRunInto(3, 2, buffer);  // a part record, then nothing: no byte of the run before
  EXPECT_EQ(buffer, (Bytes{'c', 'c', 0, 0, 0, 0, 0, 0}));
  indiv->close();
}

// The argument is a length in bytes, not a record count, and the file need not be a whole number
// of records: 300 bytes stay 300 when cut at 1000. Cutting at 128 leaves record 1, and record 2
// then reads as zeros.
TYPED_TEST(FileSystemContract, TruncatingCutsTheFileAndNeverGrowsIt) {
  this->under.put("NOTES2.DAT", std::string(300, 'n'));
  auto notes = this->files().openRecords("notes2.dat", 128, Access::ReadWrite);
  notes->truncate(1000);
  EXPECT_EQ(notes->length(), 300u);
  notes->truncate(128);
  EXPECT_EQ(notes->length(), 128u);
  EXPECT_EQ(notes->read(2), Bytes(128, 0));
  notes->close();
  EXPECT_EQ(this->under.contents("NOTES2.DAT"), std::string(128, 'n'));
}

// The first append makes the file and the second, spelled in another case, must find that same
// file instead of making a neighbour. A missing directory is not made along the way.
TYPED_TEST(FileSystemContract, AppendingAddsAtTheEndAndMakesAMissingFile) {
  this->under.makeDirectory("PAF");
  this->files().appendFile("PAF\\NOTEIN.LOG", "one\r\n");
  this->files().appendFile("paf\\notein.log", "two\r\n");
  EXPECT_EQ(this->under.contents("PAF/NOTEIN.LOG"), "one\r\ntwo\r\n");
  EXPECT_EQ(failureOf([&] { this->files().appendFile("NOPE\\NOTEIN.LOG", "x"); }).name, "NOPE\\NOTEIN.LOG");
}

// The failure carries the name as given to openRecords, not the stored upper-case one. The content
// is compared after the close, so a write held back until then would be noticed too.
TYPED_TEST(FileSystemContract, AFileOpenedForReadingRefusesWrites) {
  this->under.put("MARR2.DAT", std::string(56, 'm'));
  auto marriages = this->files().openRecords("marr2.dat", 28, Access::Read);
  Failure failure = failureOf([&] { marriages->write(1, Bytes(28, 0)); });
  EXPECT_EQ(failure.fileOp, FileOp::Write);
  EXPECT_EQ(failure.name, "marr2.dat");
  marriages->close();
  EXPECT_EQ(this->under.contents("MARR2.DAT"), std::string(56, 'm'));
}

// CR LF counts as one line end, while LF or CR alone each count as one, so the pair of CR LFs
// after "four" gives one empty line. Ctrl-Z ends the text, and "after" is still a line without its
// own line end.
TYPED_TEST(FileSystemContract, TextLinesEndAtCrLfLfCrAndCtrlZ) {
  this->under.put("T.TXT", std::string_view("one\r\ntwo\nthree\rfour\r\n\r\nafter\x1aignored\r\n"));
  EXPECT_EQ(this->lines("t.txt"), (std::vector<std::string>{"one", "two", "three", "four", "", "after"}));
  auto text = this->files().openText("T.TXT");
  // The length is that of the whole file, 38 bytes, including Ctrl-Z and the 9 bytes behind it
  // that are not read as text.
  EXPECT_EQ(text->length(), 38u);
  text->close();
}

// The LF comes with the next read, so the reader must remember the CR it has just seen. Forgetting
// it would put an empty line between the two expected ones.
TYPED_TEST(FileSystemContract, ACrLfAcrossTheReadBufferIsOneLineEnd) {
  std::string first(16383, 'a');  // the CR is the last byte of the first read
  this->under.put("BIG.TXT", first + "\r\nsecond\r\n");
  EXPECT_EQ(this->lines("big.txt"), (std::vector<std::string>{first, "second"}));
}

// The failing operation depends on the call: looking and opening report Open, replacing reports
// Create, removing reports Remove. The name must come back unfolded, in the mixed case it was
// typed.
TYPED_TEST(FileSystemContract, AMissingDirectoryFailsWithTheOperationAndTheNameAsTyped) {
  const std::string name = "NOPE\\indiv2.dat";
  const std::pair<FileOp, std::function<void()>> operations[] = {
      {FileOp::Open, [&] { this->files().probeLength(name, Access::ReadWrite); }},
      {FileOp::Open, [&] { this->files().openRecords(name, 92, Access::ReadWrite); }},
      {FileOp::Open, [&] { this->files().openText(name); }},
      {FileOp::Create, [&] { this->files().replaceFile(name, "x"); }},
      {FileOp::Remove, [&] { this->files().remove(name); }},
  };
  for (const auto& [op, work] : operations) {
    Failure failure = failureOf(work);
    EXPECT_EQ(failure.fileOp, op);
    EXPECT_EQ(failure.name, name);
  }
  // A plain file in the place of a directory also fails, rather than counting as a missing file.
  this->under.put("PLAIN", "not a directory");
  EXPECT_EQ(failureOf([&] { this->files().probeLength("plain\\indiv2.dat", Access::Read); }).fileOp, FileOp::Open);
  EXPECT_FALSE(this->under.exists("NOPE"));
}

// With the directory present, a probe answers nullopt where a missing directory would throw.
// Opening still throws, and asking for ReadWrite does not make the file.
TYPED_TEST(FileSystemContract, AMissingFileIsNothingAndNothingIsCreated) {
  this->under.makeDirectory("PAF");
  EXPECT_EQ(this->files().probeLength("paf\\indiv2.dat", Access::ReadWrite), std::nullopt);
  EXPECT_EQ(failureOf([&] { this->files().openRecords("paf\\indiv2.dat", 92, Access::ReadWrite); }).fileOp,
            FileOp::Open);
  EXPECT_EQ(failureOf([&] { this->files().openText("paf\\t.txt"); }).fileOp, FileOp::Open);
  // Both spellings are looked for because a case-sensitive disk would keep a wrongly made file
  // under just one of them.
  EXPECT_FALSE(this->under.exists("PAF/INDIV2.DAT"));
  EXPECT_FALSE(this->under.exists("PAF/indiv2.dat"));
}

// Zero here is a present length, distinct from the nullopt of a missing file.
TYPED_TEST(FileSystemContract, AnEmptyFileProbesAsLengthZero) {
  this->under.put("EMPTY.DAT", "");
  EXPECT_EQ(this->files().probeLength("empty.dat", Access::ReadWrite), 0u);
}

// Names that name no file: none at all, a bare drive, a directory, a name
// ending in a separator, the wildcards.
TYPED_TEST(FileSystemContract, NamesThatNameNoFileAreRefused) {
  this->under.makeDirectory("PAF");
  // PAF exists as a directory, so "paf" is refused for what it names, the others for their form.
  // The refusal is a failure, not the nullopt of an absent file.
  for (const std::string name : {"", "C:", "paf", "paf\\", "bad*name.txt", "PAF\\a?.txt"}) {
    Failure failure = failureOf([&] { this->files().probeLength(name, Access::Read); });
    EXPECT_EQ(failure.fileOp, FileOp::Open) << name;
    EXPECT_EQ(failure.name, name);
    EXPECT_EQ(failureOf([&] { this->files().openText(name); }).fileOp, FileOp::Open) << name;
    EXPECT_EQ(failureOf([&] { this->files().replaceFile(name, "x"); }).fileOp, FileOp::Create) << name;
  }
}

// The new record is shorter than the old, so any tail left behind would show. Replacing with
// nothing leaves a file of length zero; it does not remove it.
TYPED_TEST(FileSystemContract, ReplacingAFileReplacesAllOfIt) {
  this->under.put("REPEAT.$$$", "a much longer earlier record\r\n");
  this->files().replaceFile("REPEAT.$$$", "\"x\",1\r\n");
  EXPECT_EQ(this->under.contents("REPEAT.$$$"), "\"x\",1\r\n");
  this->files().replaceFile("REPEAT.$$$", "");
  EXPECT_EQ(this->files().probeLength("repeat.$$$", Access::ReadWrite), 0u);
}

// Rewriting makes the content all of the file: over a longer one, over an
// empty one, and where there was none.
TYPED_TEST(FileSystemContract, RewritingAFileMakesItHoldExactlyTheNewContent) {
  // The first call finds no file and makes it. The loop then shortens it, empties it and fills it
  // again, under a lower-case spelling that must keep reaching the upper-case file.
  this->files().rewriteFile("REPEAT.$$$", "a much longer earlier record\r\n");
  EXPECT_EQ(this->under.contents("REPEAT.$$$"), "a much longer earlier record\r\n");
  for (std::string record : {"\"x\",1\r\n", "", "\"y\"\r\n"}) {
    this->files().rewriteFile("repeat.$$$", record);
    EXPECT_EQ(this->under.contents("REPEAT.$$$"), record);
    // The last two characters, CR LF, are dropped to get the expected line; an empty record has no
    // line at all.
    EXPECT_EQ(this->lines("REPEAT.$$$"), record.empty() ? std::vector<std::string>{} : std::vector<std::string>{record.substr(0, record.size() - 2)});
  }
  this->files().remove("REPEAT.$$$");
  EXPECT_FALSE(this->under.exists("REPEAT.$$$"));
}

// The length 6 is given because the text holds a zero byte, where a plain literal would end after
// "a". Zero, Ctrl-Z and CR LF are stored as they are, with no text translation.
TYPED_TEST(FileSystemContract, ANewFileHoldsExactlyItsBytes) {
  this->under.makeDirectory("PAF");
  this->files().replaceFile("PAF\\NEW.TXT", std::string_view("a\0b\x1a\r\n", 6));
  EXPECT_EQ(this->under.contents("PAF/NEW.TXT"), std::string("a\0b\x1a\r\n", 6));
  EXPECT_EQ(this->files().probeLength("paf\\new.txt", Access::ReadWrite), 6u);
}

// Putting a file inside makes REPEAT.$$$ a directory. The three calls must fail and leave its
// content alone, each with the operation it was doing.
TYPED_TEST(FileSystemContract, ADirectoryIsNeverReplacedNorRemoved) {
  this->under.put("REPEAT.$$$/INSIDE.TXT", "kept");
  EXPECT_EQ(failureOf([&] { this->files().replaceFile("REPEAT.$$$", "x"); }).fileOp, FileOp::Create);
  EXPECT_EQ(failureOf([&] { this->files().rewriteFile("REPEAT.$$$", "x"); }).fileOp, FileOp::Create);
  EXPECT_EQ(failureOf([&] { this->files().remove("REPEAT.$$$"); }).fileOp, FileOp::Remove);
  EXPECT_EQ(this->under.contents("REPEAT.$$$/INSIDE.TXT"), "kept");
}

TYPED_TEST(FileSystemContract, RemoveDeletesTheFileAndFailsWhenThereIsNone) {
  this->under.put("REPEAT.$$$", "x");
  this->files().remove("REPEAT.$$$");
  EXPECT_FALSE(this->under.exists("REPEAT.$$$"));
  EXPECT_EQ(this->files().probeLength("REPEAT.$$$", Access::Read), std::nullopt);
  // A second removal is an error, not a silent success, and it reports this call's spelling rather
  // than the one removed earlier.
  Failure failure = failureOf([&] { this->files().remove("Repeat.$$$"); });
  EXPECT_EQ(failure.fileOp, FileOp::Remove);
  EXPECT_EQ(failure.name, "Repeat.$$$");
}

// Lookups between rounds use another case, so a file system that remembers names must forget a
// removed one and find the new file with its new content.
TYPED_TEST(FileSystemContract, AFileMadeAgainAfterItsRemovalIsFoundAgain) {
  for (int round = 0; round < 3; ++round) {
    this->files().replaceFile("REPEAT.$$$", std::to_string(round));
    EXPECT_EQ(this->lines("repeat.$$$"), std::vector<std::string>{std::to_string(round)});
    this->files().remove("REPEAT.$$$");
  }
  EXPECT_FALSE(this->under.exists("REPEAT.$$$"));
}

// A lock already held gives a null pointer, not a failure. Destroying the holder releases it; the
// last lock is a temporary and is released at the end of its statement.
TYPED_TEST(FileSystemContract, TheLockHasOneHolderAtATimeUntilItGivesUp) {
  this->under.put("PAF/INDIV2.DAT", std::string(184, '\0'));
  auto first = this->files().tryLock(kIndiv);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(this->files().tryLock("paf/indiv2.dat"), nullptr);  // every spelling is the one file
  first.reset();
  EXPECT_NE(this->files().tryLock(kIndiv), nullptr);
}

// A record lock would be gone here: closing any descriptor of the file drops it.
TYPED_TEST(FileSystemContract, ClosingAnotherOpeningOfTheFileKeepsTheLock) {
  this->under.put("PAF/INDIV2.DAT", std::string(184, '\0'));
  auto lock = this->files().tryLock(kIndiv);
  ASSERT_NE(lock, nullptr);
  auto records = this->files().openRecords(kIndiv, 92, Access::ReadWrite);
  records->read(1);
  records->write(2, Bytes(92, 'w'));  // the lock bars other locks, never the data
  records->close();
  // Destroying the record file after its close must not free the lock either.
  records.reset();
  EXPECT_EQ(this->files().tryLock(kIndiv), nullptr);
}

// A missing file throws, so that a null result keeps its one meaning: someone else holds the lock.
TYPED_TEST(FileSystemContract, LockingAMissingFileFails) {
  this->under.makeDirectory("PAF");
  Failure failure = failureOf([&] { this->files().tryLock("PAF\\NOTES2.DAT"); });
  EXPECT_EQ(failure.name, "PAF\\NOTES2.DAT");
}
