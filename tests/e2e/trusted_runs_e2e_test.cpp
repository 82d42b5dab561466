// Runs a user can trust, through the real program: the command line, the
// whole run worked out before its first write, the same text twice, the log
// and the undo (after a finished import, after a kill at any moment, and its
// refusal when a written record changed since).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "notein_version.h"
#include "program_run.h"

namespace e2e {
namespace {

const char* const kFourFiles[] = {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"};

// `count` individuals; every third one has a note.
std::string peopleDescription(int count) {
  std::string d;
  for (int rin = 1; rin <= count; ++rin) {
    d += "individual " + std::to_string(rin) + " Family" + std::string(1, static_cast<char>('A' + rin % 26)) +
         " / Person\n";
    if (rin % 3 == 0) d += "  note Existing note of " + std::to_string(rin) + ".\n";
  }
  return d;
}

std::string lettersOf(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + " of a letter written at the farm in 1850.\r\n";
  return text;
}

class TrustedRun : public ProgramRun {
 protected:
  std::string bytesOf(const std::string& name) {
    std::ifstream in(folder.file(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void putBytes(const std::string& name, std::size_t offset, const std::string& bytes) {
    std::fstream file(folder.file(name), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::map<std::string, std::string> database(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const char* name : kFourFiles) files[name] = bytesOf(dir + "/" + name);
    return files;
  }
  int notesRefOf(const std::string& dir, int rin) {
    std::string indiv = bytesOf(dir + "/indiv2.dat");
    std::size_t at = 92 * static_cast<std::size_t>(rin) + 90;
    return static_cast<unsigned char>(indiv[at]) | static_cast<unsigned char>(indiv[at + 1]) << 8;
  }
  void setNextBlock(const std::string& dir, int block, int next) {
    putBytes(dir + "/notes2.dat", 256 * static_cast<std::size_t>(block),
             std::string{static_cast<char>(next & 0xff), static_cast<char>((next >> 8) & 0xff)});
  }
  // notein (the programs under test) with arguments and no terminal: its exit
  // status and what it printed.
  int notein(const std::vector<std::string>& args, std::string* printed) {
    return runTool(programsUnderTest().notein, args, folder.path(), printed);
  }

  // From the opening screen to the specific-or-all question.
  static void setUp(PtyTerminal& t, const std::string& dir, const std::string& text) {
    t.press("C");
    ASSERT_TRUE(t.waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t.dump();
    t.typeLine(dir);
    ASSERT_TRUE(t.waitUntil([&] { return t.cursor() == console::FieldSpot{5, 47}; })) << t.dump();
    t.typeLine("");
    t.typeLine(text);
    ASSERT_TRUE(t.waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t.dump();
    t.press("y");
    ASSERT_TRUE(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t.dump();
  }
  static void startAll(PtyTerminal& t) {
    t.press("A");
    ASSERT_TRUE(t.waitForText(7, 18, "Are your sure this is what you want to do ? ")) << t.dump();
    t.press("Y");
  }
  static void importOne(PtyTerminal& t, const std::string& rin) {
    t.press("S");
    ASSERT_TRUE(t.waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t.dump();
    t.typeLine(rin);
    ASSERT_TRUE(t.waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t.dump();
    t.press("Y");
  }
  static void finishAndEnd(PtyTerminal& t) {
    // An all-individuals run of thousands takes a while on a busy machine.
    ASSERT_TRUE(t.waitForTextAfterWork(8, 20, "Would you like to add another file [Y/N] ? ")) << t.dump();
    t.press("N");
    auto ending = t.waitForExit();
    ASSERT_TRUE(ending) << t.dump();
    EXPECT_EQ(ending->status, 0);
  }
  // Six individuals in PAF, a three-line letter, and one import of it into `rin`.
  void importLetterOnce(const std::string& rin) {
    makeDatabase("PAF", peopleDescription(6));
    writeFile("letter.txt", lettersOf(3));
    auto t = startAtOpening();
    setUp(*t, "PAF", "letter.txt");
    importOne(*t, rin);
    finishAndEnd(*t);
  }
  void expectSound(const std::string& dir) {
    std::string report;
    EXPECT_EQ(checkNotes(dir, &report), 0) << report;
  }
};

TEST_F(TrustedRun, CommandLineWithoutATerminal) {
  std::string printed;
  EXPECT_EQ(notein({"--version"}, &printed), 0);
  EXPECT_EQ(printed, build_version::versionLine("notein"));
  EXPECT_EQ(notein({"--help"}, &printed), 0);
  EXPECT_NE(printed.find("notein --undo DIR"), std::string::npos) << printed;
  EXPECT_NE(printed.find("NOTEIN.LOG"), std::string::npos) << printed;
  EXPECT_EQ(notein({"--undo", "NOWHERE"}, &printed), 1);
  EXPECT_EQ(printed, "Nothing to undo: there is no folder NOWHERE.\n");
  std::filesystem::create_directories(folder.file("NOWHERE"));
  EXPECT_EQ(notein({"--undo", "NOWHERE"}, &printed), 1);
  EXPECT_EQ(printed, "Nothing to undo: there is no PAF database (indiv2.dat) in NOWHERE.\n");
  EXPECT_EQ(notein({"--undo"}, &printed), 2);
  EXPECT_EQ(notein({"--frobnicate"}, &printed), 2);
  EXPECT_EQ(printed, "notein: wrong call; notein --help says how to call it.\n");
}

// The case of a new user: 5000 individuals, every third with notes, a 40-line
// text, A and Y. The run would pass the last note block: it is refused
// before its first write, and says why.
TEST_F(TrustedRun, AFiveThousandIndividualRunThatCannotFinishIsRefusedFirst) {
  makeDatabase("PAF", peopleDescription(5000));
  writeFile("letter.txt", lettersOf(40));
  auto before = database("PAF");
  auto t = startAtOpening();
  setUp(*t, "PAF", "letter.txt");
  startAll(*t);
  ASSERT_TRUE(t->waitForText(4, 10, "This run cannot finish: it needs ")) << t->dump();
  ASSERT_TRUE(t->waitForText(7, 25, "<R>estart or <Q>uit ?")) << t->dump();
  EXPECT_NE(t->rowTrimmed(4).find(" note blocks, and notes2.dat"), std::string::npos) << t->dump();
  EXPECT_NE(t->rowTrimmed(5).find("left (a notes file holds at most 32767). Nothing was written."), std::string::npos);
  t->press("Q");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(t->text(5, 11, 59), "You have just used NOTEIN.EXE but have not entered any text");
  EXPECT_EQ(database("PAF"), before);
  EXPECT_FALSE(std::filesystem::exists(folder.file("PAF/NOTEIN.UND")));
  EXPECT_NE(bytesOf("PAF/NOTEIN.LOG").find("refused before its first write"), std::string::npos);
}

// One looping pad and one linking below 0: the screen names them, S skips
// them, every other pad gets the text, the log names the skipped RINs and the
// damage is all paf-notes --check finds.
TEST_F(TrustedRun, DamagedPadsAreNamedAndSkipped) {
  makeDatabase("PAF", peopleDescription(12));
  writeFile("letter.txt", lettersOf(3));
  setNextBlock("PAF", notesRefOf("PAF", 3), notesRefOf("PAF", 3));  // RIN 3 loops
  setNextBlock("PAF", notesRefOf("PAF", 9), -7);                    // RIN 9 links below 0
  std::string damage;
  ASSERT_NE(checkNotes("PAF", &damage), 0);
  auto t = startAtOpening();
  setUp(*t, "PAF", "letter.txt");
  startAll(*t);
  ASSERT_TRUE(t->waitForText(4, 10, "2 note pads in this database are damaged: RIN 3, 9.")) << t->dump();
  ASSERT_TRUE(t->waitForText(7, 10, "<S>kip them")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(5), "         paf-notes --check lists them. Nothing has been written.");
  t->press("S");
  finishAndEnd(*t);
  std::string report;
  checkNotes("PAF", &report);
  EXPECT_NE(report.find("RIN 3: "), std::string::npos) << report;
  EXPECT_NE(report.find("RIN 9: "), std::string::npos) << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), std::count(damage.begin(), damage.end(), '\n')) << report;
  EXPECT_NE(notesOf("PAF", 1).find("Line 3 of a letter"), std::string::npos);
  EXPECT_NE(notesOf("PAF", 6).find("Existing note of 6.\n\nLine 1 of a letter"), std::string::npos);
  EXPECT_NE(notesOf("PAF", 12).find("Line 3 of a letter"), std::string::npos);
  EXPECT_NE(bytesOf("PAF/NOTEIN.LOG").find("  skipped RIN 3, 9  finished"), std::string::npos)
      << bytesOf("PAF/NOTEIN.LOG");
}

// The same text twice to one RIN: asked first; N leaves every file as it was.
TEST_F(TrustedRun, TheSameTextTwiceAsksFirst) {
  importLetterOnce("3");
  auto before = database("PAF");
  std::string undoBefore = bytesOf("PAF/NOTEIN.UND");
  auto t = startAtOpening();
  setUp(*t, "PAF", "letter.txt");
  importOne(*t, "3");
  ASSERT_TRUE(t->waitForText(15, 10, "RIN 3's notes already end with this text. Add it again ? [Y/N]")) << t->dump();
  t->press("N");
  ASSERT_TRUE(t->waitForText(5, 11, "Nothing was added: the notes already end with this text.")) << t->dump();
  finishAndEnd(*t);
  EXPECT_EQ(database("PAF"), before);
  EXPECT_EQ(bytesOf("PAF/NOTEIN.UND"), undoBefore);
  expectSound("PAF");
}

// The undo after a one-individual import and after an all-individuals run:
// the four files byte for byte as before, and only once.
TEST_F(TrustedRun, UndoAfterOneImportAndAfterAWholeRun) {
  makeDatabase("PAF", peopleDescription(30));
  writeFile("letter.txt", lettersOf(5));
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    auto before = database("PAF");
    auto t = startAtOpening();
    setUp(*t, "PAF", "letter.txt");
    if (all) startAll(*t);
    else importOne(*t, "6");
    finishAndEnd(*t);
    ASSERT_NE(database("PAF"), before);
    std::string printed;
    EXPECT_EQ(notein({"--undo", "PAF", "--yes"}, &printed), 0) << printed;
    EXPECT_NE(printed.find(all ? "RIN 1 to 30" : "RIN 6  lines stored 5"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Undone: indiv2.dat and notes2.dat are as they were before that import."),
              std::string::npos);
    EXPECT_EQ(database("PAF"), before);
    expectSound("PAF");
    EXPECT_EQ(notein({"--undo", "PAF", "--yes"}, &printed), 1) << printed;
  }
}

// An all-individuals run killed at a random moment: the undo gives back the
// database as it was, whatever the kill cut off.
TEST_F(TrustedRun, UndoAfterARunKilledAtARandomMoment) {
  makeDatabase("PAF", peopleDescription(400));
  writeFile("letter.txt", lettersOf(4));
  const auto original = database("PAF");
  std::mt19937 random(20261223);
  int killed = 0;
  for (int round = 0; round < 4; ++round) {
    auto t = startAtOpening();
    setUp(*t, "PAF", "letter.txt");
    startAll(*t);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
    t->sendSignal(SIGKILL);
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending) << t->dump();
    // The kill found the program running: it waits at the end for a key.
    EXPECT_EQ(ending->signal, SIGKILL) << "round " << round << ": status " << ending->status;
    ++killed;
    std::string printed;
    int status = notein({"--undo", "PAF", "--yes"}, &printed);
    SCOPED_TRACE(printed);
    EXPECT_TRUE(status == 0 || printed.find("Nothing to undo") != std::string::npos);
    EXPECT_EQ(printed.find("undo of the import"), std::string::npos);  // the import's own line, or the journal's
    EXPECT_EQ(database("PAF"), original) << "round " << round;
    expectSound("PAF");
  }
  EXPECT_EQ(killed, 4);
}

// An all-individuals run ended by a signal a user or the system sends (kill,
// the terminal window closed, Ctrl-C from outside): the program ends by that
// signal with the terminal's line settings back, the database sound, and the
// undo gives back the database as it was.
TEST_F(TrustedRun, ARunEndedByASignalLeavesTheTerminalAndAnUndoableDatabase) {
  makeDatabase("PAF", peopleDescription(400));
  writeFile("letter.txt", lettersOf(4));
  const auto original = database("PAF");
  std::mt19937 random(20261225);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    auto t = startAtOpening();
    setUp(*t, "PAF", "letter.txt");
    startAll(*t);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    t->sendSignal(signal);
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending) << t->dump();
    EXPECT_EQ(ending->signal, signal) << "status " << ending->status;
    termios modes{};
    ASSERT_EQ(t->lineSettings(modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
    expectSound("PAF");
    std::string printed;
    int status = notein({"--undo", "PAF", "--yes"}, &printed);
    EXPECT_TRUE(status == 0 || printed.find("Nothing to undo") != std::string::npos) << printed;
    EXPECT_EQ(database("PAF"), original);
    expectSound("PAF");
  }
}

// Something changed a record the import wrote: the undo refuses, says which,
// and leaves every file as it is.
TEST_F(TrustedRun, UndoRefusedWhenAWrittenRecordChangedSince) {
  importLetterOnce("2");
  int block = notesRefOf("PAF", 2);
  putBytes("PAF/notes2.dat", 256 * static_cast<std::size_t>(block) + 10, "EDITED");
  auto changed = database("PAF");
  std::string printed;
  EXPECT_EQ(notein({"--undo", "PAF", "--yes"}, &printed), 1);
  EXPECT_NE(printed.find("Not undone: note block " + std::to_string(block) + " of notes2.dat has changed since that import"),
            std::string::npos)
      << printed;
  EXPECT_EQ(database("PAF"), changed);
  EXPECT_TRUE(std::filesystem::exists(folder.file("PAF/NOTEIN.UND")));
}

// The text read once per run: saved over by an editor (a new file renamed
// into place), emptied, deleted, or put aside for a pipe while an
// all-individuals run is under way. Every pad that gets the text gets the
// text as it was when the run began; a pipe at the text's name stops the run
// as a text the program cannot read, with every pad before it whole. (Windows has no pipes of this
// kind, and its programs under wine take the run more slowly.)
TEST_F(TrustedRun, ATextChangedDuringARunGivesEveryPadTheSameText) {
  enum class Change { RenamedOver, Emptied, Deleted, Pipe };
  const bool wine = programsUnderTest().underWine;
  std::vector<Change> changes = {Change::RenamedOver, Change::Emptied, Change::Deleted};
  if (!wine) changes.push_back(Change::Pipe);
  const int kPeople = wine ? 1500 : 8000;
  const std::string marker = "of a letter written at the farm";
  for (Change change : changes) {
    SCOPED_TRACE(static_cast<int>(change));
    std::filesystem::remove_all(folder.file("PAF"));
    std::filesystem::remove(folder.file("letter.txt"));
    makeDatabase("PAF", peopleDescription(kPeople));
    writeFile("letter.txt", lettersOf(2));
    auto t = startAtOpening();
    setUp(*t, "PAF", "letter.txt");
    startAll(*t);
    // The progress line read only once it is drawn whole.
    ASSERT_TRUE(t->waitUntil([&] {
      std::string rin = t->text(13, 44, 6);
      return t->text(13, 26, 17) == "To notes in Rin #" && rin.find_first_not_of(' ') != std::string::npos &&
             rin.find_first_not_of(" 0123456789") == std::string::npos && std::stoi(rin) >= 20;
    })) << t->dump();
    const std::string path = folder.file("letter.txt");
    if (change == Change::RenamedOver) {
      writeFile("letter.new", "A new text saved over the old one.\r\n");
      std::filesystem::rename(folder.file("letter.new"), path);
    } else if (change == Change::Emptied) {
      std::filesystem::resize_file(path, 0);
    } else if (change == Change::Deleted) {
      std::filesystem::remove(path);
    } else {
      ASSERT_EQ(::mkfifo(folder.file("letter.fifo").c_str(), 0644), 0);
      std::filesystem::rename(folder.file("letter.fifo"), path);  // in place at once
    }
    std::string notes;
    if (change == Change::Pipe) {
      ASSERT_TRUE(t->waitForText(10, 15, "Your file seems to not be an ASCII text file.")) << t->dump();
      ASSERT_TRUE(t->waitForText(20, 10, "The run stopped. The text was added to RIN 1 to ")) << t->dump();
      ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(21).ends_with("later RINs were not done."); }))
          << t->dump();  // drawn after the line above
      std::string done = t->rowTrimmed(20);
      int lastDone = std::stoi(done.substr(done.rfind(' ') + 1));
      EXPECT_LT(lastDone, kPeople);
      notes = bytesOf("PAF/notes2.dat");
      std::size_t copies = 0;
      for (std::size_t at = notes.find("Line 2 " + marker); at != std::string::npos; at = notes.find("Line 2 " + marker, at + 1))
        ++copies;
      EXPECT_EQ(copies, static_cast<std::size_t>(lastDone));
      t->press("Q");
      ASSERT_TRUE(t->waitForExit()) << t->dump();
    } else {
      finishAndEnd(*t);
      notes = bytesOf("PAF/notes2.dat");
      std::size_t copies = 0;
      for (std::size_t at = notes.find("Line 2 " + marker); at != std::string::npos; at = notes.find("Line 2 " + marker, at + 1))
        ++copies;
      EXPECT_EQ(copies, static_cast<std::size_t>(kPeople));
      EXPECT_NE(bytesOf("PAF/NOTEIN.LOG").find("lines stored 2 each"), std::string::npos);
    }
    EXPECT_EQ(notes.find("A new text"), std::string::npos);
    expectSound("PAF");
  }
}

}  // namespace
}  // namespace e2e
