// The undo journal and the log through the real program: a journal cut, one
// byte flipped or taken from another copy is refused with every file as it
// was; an import started while the undo waits for the lock is the one taken
// back; no line of NOTEIN.LOG can stop the undo; a log that is no file of its
// own is never written through, the finish screen says so, and the undo works
// from the journal alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "program_run.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kRecord = 320;  // one journal record

// `count` individuals; every third one has a note.
std::string people(int count) {
  std::string d;
  for (int rin = 1; rin <= count; ++rin) {
    d += "individual " + std::to_string(rin) + " Family / Person\n";
    if (rin % 3 == 0) d += "  note Kept from before.\n";
  }
  return d;
}

std::string linesOfText(int count, const std::string& what) {
  std::string text;
  for (int line = 1; line <= count; ++line) text += what + " line " + std::to_string(line) + "\r\n";
  return text;
}

class JournalRun : public ProgramRun {
 protected:
  int notein(const std::vector<std::string>& args, std::string* printed,
             std::chrono::milliseconds limit = kWaitLimit) {
    return runTool(programsUnderTest().notein, args, folder.path(), printed, limit);
  }
  void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(folder.file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  void importWhole(const std::string& database, const std::string& text, const std::string& rin) {
    auto t = startAtOpening();
    importInto(*t, text, rin, database);
    finishAndQuit(*t);
  }
  // An undo that must go through: the database as `before` afterwards.
  std::string expectUndone(const std::string& database, const std::map<std::string, std::string>& before,
                           std::chrono::milliseconds limit = kWaitLimit) {
    std::string printed;
    EXPECT_EQ(notein({"--undo", database, "--yes"}, &printed, limit), 0) << printed.substr(0, 2000);
    EXPECT_EQ(databaseFiles(database), before);
    expectSound(database);
    return printed;
  }
  void expectSound(const std::string& database) {
    std::string report;
    EXPECT_EQ(checkNotes(database, &report), 0) << report;
  }
  // An undo that must refuse: it changes none of the four files nor the journal.
  void expectRefused(const std::string& database, const std::string& says) {
    const auto files = databaseFiles(database);
    const std::string journal = bytesOf(database + "/NOTEIN.UND");
    std::string printed;
    EXPECT_EQ(notein({"--undo", database, "--yes"}, &printed), 1) << printed;
    EXPECT_NE(printed.find("Not undone: "), std::string::npos) << "printed: [" << printed << "]";
    EXPECT_NE(printed.find(says), std::string::npos) << printed;
    EXPECT_EQ(databaseFiles(database), files);
    EXPECT_EQ(bytesOf(database + "/NOTEIN.UND"), journal);
    expectSound(database);
  }
};

// 2000 individuals in two batches. The journal cut after its first batch,
// or with one byte flipped in a record of the second: refused; the journal
// put back whole: undone.
TEST_F(JournalRun, ATwoBatchJournalCutOrFlippedIsRefused) {
  makeDatabase("PAF", people(2000));
  writeFile("letter.txt", linesOfText(2, "Letter"));
  const auto before = databaseFiles("PAF");
  importWhole("PAF", "letter.txt", "all");
  const std::string journal = bytesOf("PAF/NOTEIN.UND");
  std::size_t firstSeal = 0;
  for (std::size_t at = 0; at + kRecord <= journal.size() && !firstSeal; at += kRecord)
    if (journal[at + 4] == 'E') firstSeal = at + kRecord;
  ASSERT_GT(firstSeal, 0u);
  ASSERT_GT(journal.size(), firstSeal + 2 * kRecord) << "one batch only";

  writeBytes("PAF/NOTEIN.UND", journal.substr(0, firstSeal));
  expectRefused("PAF", "the journal ends after batch 1 without the seal of the run's end");
  std::string flipped = journal;
  flipped[firstSeal + kRecord + 100] ^= 0x01;
  writeBytes("PAF/NOTEIN.UND", flipped);
  expectRefused("PAF", "does not check");

  writeBytes("PAF/NOTEIN.UND", journal);
  expectUndone("PAF", before);
}

// Two identical copies; the same text into RIN 4 of one and RIN 6 of the
// other; the second's journal beside the first: refused.
TEST_F(JournalRun, AJournalOfAnotherCopyIsRefused) {
  makeDatabase("PAF", people(30));
  makeDatabase("COPY", people(30));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  importWhole("PAF", "letter.txt", "4");
  importWhole("COPY", "letter.txt", "6");
  std::filesystem::copy_file(folder.file("COPY/NOTEIN.UND"), folder.file("PAF/NOTEIN.UND"),
                             std::filesystem::copy_options::overwrite_existing);
  expectRefused("PAF", "the journal is not this database's");
}

// The journal of an earlier import put back beside a later one, which wrote
// other blocks: refused, for the undo takes back the last import only.
TEST_F(JournalRun, AJournalOfAnEarlierImportBesideALaterOneIsRefused) {
  makeDatabase("PAF", people(30));
  writeFile("first.txt", linesOfText(3, "First"));
  writeFile("second.txt", linesOfText(2, "Second"));
  importWhole("PAF", "first.txt", "4");
  const std::string earlier = bytesOf("PAF/NOTEIN.UND");
  importWhole("PAF", "second.txt", "6");
  writeBytes("PAF/NOTEIN.UND", earlier);
  expectRefused("PAF", "the journal is of an earlier import than the last one NOTEIN.LOG names");
}

// The same text imported again at once and refused (its pad already ends
// with it), both in one second: the undo shows the import that wrote and
// takes it back.
TEST_F(JournalRun, AnImportRefusedInTheSameSecondIsNotTheOneShown) {
  makeDatabase("PAF", people(30));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  const auto before = databaseFiles("PAF");
  std::string printed;
  ASSERT_EQ(notein({"--import", "PAF", "letter.txt", "--rin", "4"}, &printed), 0) << printed;
  ASSERT_EQ(notein({"--import", "PAF", "letter.txt", "--rin", "4"}, &printed), 1) << printed;
  printed = expectUndone("PAF", before);
  EXPECT_NE(printed.find("RIN 4  lines stored 3 "), std::string::npos) << printed;
  EXPECT_EQ(printed.find("refused"), std::string::npos) << printed;
}

// The same text into the same RIN twice within one second, the second with
// --again and cut off after its batch's writes (its journal without the seal
// of its end, the log without its line, as a kill there leaves them): the
// first's line is not the journal's, and the undo takes the second back.
TEST_F(JournalRun, ASecondImportInTheSameSecondCutOffAfterItsBatchIsTakenBack) {
  writeFile("letter.txt", linesOfText(3, "Letter"));
  std::string database, firstLog;
  std::map<std::string, std::string> afterFirst;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    database = "PAF" + std::to_string(attempt);
    makeDatabase(database, people(30));
    std::string printed;
    ASSERT_EQ(notein({"--import", database, "letter.txt", "--rin", "4"}, &printed), 0) << printed;
    afterFirst = databaseFiles(database);
    firstLog = bytesOf(database + "/NOTEIN.LOG");
    ASSERT_EQ(notein({"--import", database, "letter.txt", "--rin", "4", "--again"}, &printed), 0) << printed;
    const std::string log = bytesOf(database + "/NOTEIN.LOG");
    const std::size_t first = firstLog.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // past the byte-order mark on Windows
    if (log.substr(first, 19) == log.substr(firstLog.size(), 19)) break;  // begun in the same second
  }
  std::string journal = bytesOf(database + "/NOTEIN.UND");
  ASSERT_EQ(journal[journal.size() - kRecord + 4], 'F');
  writeBytes(database + "/NOTEIN.UND", journal.substr(0, journal.size() - kRecord));
  writeBytes(database + "/NOTEIN.LOG", firstLog);
  const std::string printed = expectUndone(database, afterFirst);
  EXPECT_NE(printed.find("letter.txt  RIN 4  (not in NOTEIN.LOG"), std::string::npos) << printed;
}

// A journal grown past any this program writes (3 GB, sparse, so that the
// test stays small on disk): refused as no journal of this program's, the
// import named from its start, and every file as it was.
TEST_F(JournalRun, AJournalLongerThanAnyThisProgramWritesIsRefused) {
  makeDatabase("PAF", people(30));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  importWhole("PAF", "letter.txt", "4");
  const auto files = databaseFiles("PAF");
  const auto path = folder.file("PAF/NOTEIN.UND");
  const std::string start = bytesOf("PAF/NOTEIN.UND").substr(0, kRecord);
  std::filesystem::resize_file(path, std::uintmax_t{3} << 30);
  std::string printed;
  EXPECT_EQ(notein({"--undo", "PAF", "--yes"}, &printed), 1) << printed;
  EXPECT_NE(printed.find("The last import: "), std::string::npos) << printed;
  EXPECT_NE(printed.find("Not undone: the undo journal (NOTEIN.UND) is damaged: it is longer than any journal"),
            std::string::npos)
      << printed;
  EXPECT_EQ(databaseFiles("PAF"), files);
  EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{3} << 30);
  std::ifstream in(path, std::ios::binary);
  std::string first(kRecord, '\0');
  in.read(first.data(), static_cast<std::streamsize>(first.size()));
  EXPECT_EQ(first, start);
  in.close();
  std::filesystem::remove(path);
  expectSound("PAF");
}

// A log whose last line was torn (a crash, a full disk): the next import's
// line starts a line of its own, and the undo finds it.
TEST_F(JournalRun, ALineAfterATornOneStartsALineOfItsOwn) {
  makeDatabase("PAF", people(30));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  writeBytes("PAF/NOTEIN.LOG", "2026-12-2");
  const auto before = databaseFiles("PAF");
  std::string printed;
  ASSERT_EQ(notein({"--import", "PAF", "letter.txt", "--rin", "4"}, &printed), 0) << printed;
  const std::string log = bytesOf("PAF/NOTEIN.LOG");
  EXPECT_EQ(log.rfind("2026-12-2\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("letter.txt  RIN 4  lines stored 3 "), std::string::npos) << log;
  printed = expectUndone("PAF", before);
  EXPECT_EQ(printed.find("not in NOTEIN.LOG"), std::string::npos) << printed;
}

// An undo started while another copy waits at its line-limit screen waits
// for it, and then takes back that copy's import, the last one.
TEST_F(JournalRun, AnImportStartedWhileTheUndoWaitsIsTheOneTakenBack) {
  makeDatabase("PAF", people(30));
  writeFile("short.txt", linesOfText(3, "Short"));
  writeFile("long.txt", linesOfText(800, "Long"));
  importWhole("PAF", "short.txt", "2");
  const std::string rin2 = notesOf("PAF", 2), rin3 = notesOf("PAF", 3);
  auto other = startAtOpening();
  importInto(*other, "long.txt", "3");
  ASSERT_TRUE(other->waitForText(6, 1, "Press any key to continue ")) << other->dump();
  Ran undone;
  std::thread undo([&] { undone = runWithoutTerminal(folder.path(), {"--undo", "PAF", "--yes"}, "-undo"); });
  // The other copy lets go only once the undo says it waits for it (its
  // messages reach .err-undo as it runs), however long it takes to get there.
  const auto waitingSaid = [&] {
    std::ifstream in(folder.file(".err-undo"), std::ios::binary);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return said.find("waiting for it to finish") != std::string::npos;
  };
  for (auto until = std::chrono::steady_clock::now() + kWaitLimit; !waitingSaid() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(20ms);
  other->send(" ");
  finishAndQuit(*other);
  undo.join();
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  EXPECT_NE(undone.err.find("waiting for it to finish"), std::string::npos) << undone.err;
  EXPECT_NE((undone.out + undone.err).find("long.txt  RIN 3"), std::string::npos) << undone.out << undone.err;
  EXPECT_EQ(notesOf("PAF", 3), rin3);
  EXPECT_EQ(notesOf("PAF", 2), rin2);
  expectSound("PAF");
}

// A short line, a blank line, a line of 600 MB (a hole in the file, so the
// test stays small on disk) and a torn line in NOTEIN.LOG: the undo finds
// the import's line and takes it back.
TEST_F(JournalRun, NoLineOfTheLogStopsTheUndo) {
  makeDatabase("PAF", people(30));
  writeFile("letter.txt", linesOfText(3, "Letter"));
  const auto before = databaseFiles("PAF");
  importWhole("PAF", "letter.txt", "4");
  const std::string log = bytesOf("PAF/NOTEIN.LOG");
  const std::size_t first = log.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // past the byte-order mark on Windows
  const std::string line = log.substr(first, log.find("\r\n") - first);
  {
    std::ofstream out(folder.file("PAF/NOTEIN.LOG"), std::ios::binary | std::ios::app);
    out << "2026\r\n\r\n";
  }
  const auto path = folder.file("PAF/NOTEIN.LOG");
  std::filesystem::resize_file(path, std::filesystem::file_size(path) + (std::uintmax_t{600} << 20));
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "\r\n2026-12";
  }
  // Reading past 600 MB takes a few seconds of a quiet core, and far longer
  // on two busy ones or under wine.
  const std::string printed = expectUndone("PAF", before, 180s);
  EXPECT_EQ(printed.rfind("The last import: " + line + "\n", 0), 0u) << printed.substr(0, 2000);
  std::filesystem::remove(path);
}

// NOTEIN.LOG as a symbolic link, a hard link and a directory: nothing is
// written through it, the finish screen says so at its foot, and the undo
// works from the journal alone.
TEST_F(JournalRun, ALogThatIsNoFileOfItsOwnIsNeverWrittenThrough) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& log, const std::filesystem::path& outside)> make;
  };
  const Case cases[] = {
      {"symlink", [](const auto& log, const auto& outside) { std::filesystem::create_symlink(outside, log); }},
      {"hardlink", [](const auto& log, const auto& outside) { std::filesystem::create_hard_link(outside, log); }},
      {"directory", [](const auto& log, const auto&) { std::filesystem::create_directory(log); }},
  };
  writeFile("letter.txt", linesOfText(3, "Letter"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wine shows a POSIX symbolic link to a Windows program as the file it names.
    if (programsUnderTest().underWine && std::string(c.name) == "symlink") continue;
    const std::string database = std::string("PAF_") + c.name;
    makeDatabase(database, people(12));
    const auto before = databaseFiles(database);
    writeFile(database + "-outside.log", "kept\r\n");
    c.make(folder.file(database + "/NOTEIN.LOG"), folder.file(database + "-outside.log"));
    auto t = startAtOpening();
    importInto(*t, "letter.txt", "4", database);
    ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ", 60s)) << t->dump();
    // The rows come to the terminal from the top: the foot may follow the question.
    EXPECT_TRUE(t->waitForText(22, 1, "NOTEIN.LOG could not be written: ")) << t->dump();
    t->send("N");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(bytesOf(database + "-outside.log"), "kept\r\n");
    expectSound(database);
    const std::string printed = expectUndone(database, before);
    EXPECT_NE(printed.find("not in NOTEIN.LOG"), std::string::npos) << printed;
    EXPECT_EQ(bytesOf(database + "-outside.log"), "kept\r\n");
    // An import from the command line says so too, and stands.
    std::string imported;
    EXPECT_EQ(notein({"--import", database, "letter.txt", "--rin", "5"}, &imported), 0) << imported;
    EXPECT_NE(imported.find("notein: NOTEIN.LOG could not be written: "), std::string::npos) << imported;
    EXPECT_EQ(bytesOf(database + "-outside.log"), "kept\r\n");
    expectSound(database);
  }
}

// notein --undo on a terminal shows the import and asks; N keeps it, Y takes
// it back.
TEST_F(JournalRun, TheUndoAsksOnATerminal) {
  makeDatabase("PAF", people(6));
  writeFile("letter.txt", linesOfText(2, "Letter"));
  const auto before = databaseFiles("PAF");
  importWhole("PAF", "letter.txt", "2");
  const auto imported = databaseFiles("PAF");
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    Launch launch;
    launch.arguments = {"--undo", "PAF"};
    auto t = start(launch);
    ASSERT_TRUE(t->waitUntil([&] { return t->dump().find("Undo this import ? [Y/N]") != std::string::npos; }))
        << t->dump();
    EXPECT_NE(t->dump().find("The last import: "), std::string::npos) << t->dump();
    const std::string separator = programsUnderTest().underWine ? "\\" : "/";
    EXPECT_NE(t->dump().find(separator + "letter.txt  RIN 2"), std::string::npos) << t->dump();
    EXPECT_EQ(t->dump().find(separator + separator + "letter.txt"), std::string::npos) << t->dump();
    t->send(std::string(answer) + "\r");
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending) << t->dump();
    EXPECT_EQ(ending->status, *answer == 'y' ? 0 : 1);
    EXPECT_EQ(databaseFiles("PAF"), *answer == 'y' ? before : imported);
  }
  expectSound("PAF");
}

// A text folder typed without its closing separator: the log names the
// text with the platform's separator throughout.
TEST_F(JournalRun, TheLogNamesTheTextWithThePlatformsSeparator) {
  makeDatabase("PAF", people(6));
  writeFile("letters/de.txt", linesOfText(2, "Letter"));
  auto t = startAtOpening();
  t->send("C" + folder.file("PAF") + "/\r" + folder.file("letters") + "\rde.txt\r\r");
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
  t->send("S2\r");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  t->send("Y");
  finishAndQuit(*t);
  const char separator = programsUnderTest().underWine ? '\\' : '/';
  const std::string log = bytesOf("PAF/NOTEIN.LOG");
  EXPECT_NE(log.find(std::string("letters") + separator + "de.txt  RIN 2  "), std::string::npos) << log;
  EXPECT_EQ(log.find(std::string("letters") + (separator == '/' ? '\\' : '/') + "de.txt"), std::string::npos) << log;
}

}  // namespace
}  // namespace e2e
