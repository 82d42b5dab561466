// Files another program holds while the program runs, as on Windows a virus
// scanner, an indexer or an editor does: REPEAT.$$$ held open (with full
// sharing) or left behind read-only does not stop an all-individuals run,
// which stores what the native run stores; a database file held so that it
// cannot be written is said to be in use, and nothing is written, on the
// screens, by the command-line import and by the undo; readers that share
// the database with everyone bar nothing. Under wine
// the holder is a Windows program of the tests (tests/wine/hold_file.cpp);
// natively a file held open bars nothing, and the tests of what only Windows
// bars are skipped.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Another program holding `name` (relative to `directory`) open in `mode`
// (hold_file.cpp) until it is let go; natively a descriptor of this process.
class Holder {
 public:
  Holder(const std::string& directory, const std::string& mode, const std::string& name) {
    const char* build = std::getenv("NOTEIN_E2E_WINDOWS");
    if (!programsUnderTest().underWine || build == nullptr) {
      if (mode == "shared" && !fs::exists(directory + "/" + name)) std::ofstream(directory + "/" + name);
      native_.open(directory + "/" + name, std::ios::binary);
      held_ = native_.is_open();
      return;
    }
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::dup2(input[0], 0);
      ::dup2(output[1], 1);
      ::close(input[1]);
      ::close(output[0]);
      if (::chdir(directory.c_str()) != 0) ::_exit(127);
      const std::string helper = std::string(build) + "/hold-file.exe";
      ::execl(WINE_SCRIPT, WINE_SCRIPT, build, helper.c_str(), mode.c_str(), name.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    toHolder_ = input[1];
    fromHolder_ = output[0];
    held_ = saysHeld();
  }

  ~Holder() { letGo(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool held() const { return held_; }

  // The holder closes the file and ends.
  void letGo() {
    native_.close();
    if (child_ <= 0) return;
    ::close(toHolder_);
    int status = 0;
    for (int tries = 0; tries < 300 && ::waitpid(child_, &status, WNOHANG) == 0; ++tries) ::usleep(100'000);
    if (::waitpid(child_, &status, WNOHANG) == 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, &status, 0);
    }
    ::close(fromHolder_);
    child_ = -1;
  }

 private:
  // Wine takes a while to start its first program.
  bool saysHeld() {
    std::string said;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (said.find("held") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd ready{fromHolder_, POLLIN, 0};
      if (::poll(&ready, 1, 200) <= 0) continue;
      char buffer[64];
      ssize_t got = ::read(fromHolder_, buffer, sizeof buffer);
      if (got <= 0) break;
      said.append(buffer, static_cast<std::size_t>(got));
    }
    return said.find("held") != std::string::npos;
  }

  pid_t child_ = -1;
  int toHolder_ = -1, fromHolder_ = -1;
  std::ifstream native_;
  bool held_ = false;
};

// RIN 1 to 6, RIN 2 and 5 with notes of their own.
constexpr const char* kFamily =
    "individual 1 Brown / Anne\nindividual 2 Brown / Ben\n  note Kept from before.\nindividual 3 Brown / Cora\n"
    "individual 4 Brown / Dan\nindividual 5 Brown / Eve\n  note Kept from before.\nindividual 6 Brown / Finn\n";

class HeldFiles : public ProgramRun {
 protected:
  void SetUp() override {
    makeDatabase("PAF", kFamily);
    writeFile("held.txt", linesOfText(3, "Held"));
    before = databaseFiles("PAF");
  }

  static bool onWindows() { return programsUnderTest().underWine; }

  // The native program's all-individuals run on a copy of the database, in a
  // folder of its own: the bytes every build must store.
  std::map<std::string, std::string> storedByTheNativeRun() {
    fs::create_directories(folder.file("NATIVE/PAF"));
    for (const auto& [name, bytes] : before) writeFile("NATIVE/PAF/" + name, bytes);
    auto t = startProgram(nativePrograms(), folder.file("NATIVE"), Launch{});
    EXPECT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
    importInto(*t, "held.txt", "all", "NATIVE/PAF");
    finishAndQuit(*t);
    return databaseFiles("NATIVE/PAF");
  }

  // Every individual gets the text and "** FINISHED **" follows.
  void runForAll() {
    auto t = startAtOpening();
    importInto(*t, "held.txt", "all");
    ASSERT_TRUE(t->waitForTextAfterWork(8, 20, "Would you like to add another file [Y/N] ? ")) << t->dump();
    finishAndQuit(*t);
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
    EXPECT_EQ(notesOf("PAF", 1), padOf(3, "Held"));
    EXPECT_EQ(notesOf("PAF", 6), padOf(3, "Held"));
  }

  // Q at the prompt ends the program; once the other program lets go, every
  // file is as it was.
  void quitAndFindEverythingAsItWas(PtyTerminal& t, Holder& other) {
    t.send("Q");
    std::optional<Ending> end = t.waitForExit();
    EXPECT_TRUE(end && end->exited() && end->status == 0) << t.dump();
    other.letGo();
    EXPECT_TRUE(databaseFiles("PAF") == before) << "the database changed";
    EXPECT_FALSE(fs::exists(folder.file("PAF/NOTEIN.UND")));
    EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));
  }

  std::map<std::string, std::string> before;
};

TEST_F(HeldFiles, AnAllIndividualsRunFinishesWithRepeatHeldOpenByAnotherProgram) {
  Holder scanner(folder.path(), "shared", "REPEAT.$$$");
  ASSERT_TRUE(scanner.held());
  runForAll();
  scanner.letGo();
  EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));
  EXPECT_TRUE(databaseFiles("PAF") == storedByTheNativeRun()) << "the bytes differ from the native run's";
}

TEST_F(HeldFiles, AnAllIndividualsRunFinishesOverAReadOnlyRepeatLeftBehind) {
  writeFile("REPEAT.$$$", "left over\r\n");
  fs::permissions(folder.file("REPEAT.$$$"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  runForAll();
  EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));
  EXPECT_TRUE(databaseFiles("PAF") == storedByTheNativeRun()) << "the bytes differ from the native run's";
}

// indiv2.dat held by a program that shares it with no one: the setup says
// the database is in use (not that its path is missing) and asks again.
TEST_F(HeldFiles, ADatabaseAnotherProgramHoldsIsInUseAndLeftAlone) {
  if (!onWindows()) GTEST_SKIP() << "only Windows bars a file another program holds";
  Holder other(folder.path(), "alone", "PAF/indiv2.dat");
  ASSERT_TRUE(other.held());
  auto t = startAtOpening();
  t->send("Cpaf\r");
  ASSERT_TRUE(t->waitForText(12, 26, "<R>e-enter or <Q>uit ?", 30s)) << t->dump();
  EXPECT_EQ(t->rowTrimmed(10), "                   PAF DATA at paf\\ is in use by another program") << t->dump();
  // Named in full, the line starts further left to show its end.
  t->send("R");
  t->send(folder.file("PAF") + "\r");
  ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(10).find(folder.path()) != std::string::npos; }, 30s)) << t->dump();
  EXPECT_NE(t->rowTrimmed(10).find("PAF DATA at "), std::string::npos) << t->dump();
  EXPECT_EQ(t->rowTrimmed(10).substr(t->rowTrimmed(10).size() - 28), "is in use by another program") << t->dump();
  quitAndFindEverythingAsItWas(*t, other);
}

// A database file held, once the setup has passed it, by a program that
// writes it, or notes2.dat by one that shares it with no one: an import for
// all individuals or for one stops before its first write, saying the file
// is in use. (indiv2.dat shared with no one is found at the setup.)
TEST_F(HeldFiles, AnImportIntoAFileAnotherProgramHoldsStopsBeforeItsFirstWrite) {
  if (!onWindows()) GTEST_SKIP() << "only Windows bars a file another program holds";
  struct Case {
    const char* file;
    const char* mode;
    const char* rin;
  };
  for (const Case& c : {Case{"notes2.dat", "writing", "all"}, Case{"notes2.dat", "alone", "all"},
                        Case{"indiv2.dat", "writing", "all"}, Case{"notes2.dat", "writing", "2"},
                        Case{"notes2.dat", "alone", "2"}, Case{"indiv2.dat", "writing", "2"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + c.mode + ", RIN " + c.rin);
    Holder other(folder.path(), c.mode, std::string("PAF/") + c.file);
    ASSERT_TRUE(other.held());
    auto t = startAtOpening();
    importInto(*t, "held.txt", c.rin);
    ASSERT_TRUE(t->waitForText(23, 25, "<R>estart or <Q>uit ?", 30s)) << t->dump();
    EXPECT_EQ(t->rowTrimmed(19),
              "         " + std::string(c.file) + " could not be opened: the file is in use by another program.");
    EXPECT_EQ(t->rowTrimmed(20), std::string(c.rin) == "all" ? "         The run stopped. The text was added to no RIN."
                                                              : "         The note pads are as they were.");
    quitAndFindEverythingAsItWas(*t, other);
  }
}

// The command-line import and the undo meet a database file held by a
// program that writes it, or that shares it with no one: each says the file
// is in use and changes nothing (the undo keeps its journal); once the other
// program lets go, the same call goes through.
TEST_F(HeldFiles, TheCommandLineImportAndTheUndoSayAHeldFileIsInUseAndChangeNothing) {
  if (!onWindows()) GTEST_SKIP() << "only Windows bars a file another program holds";
  auto notein = [&](const std::vector<std::string>& arguments, std::string* printed) {
    printed->clear();
    return runTool(programsUnderTest().notein, arguments, folder.path(), printed);
  };
  // The call, with `file` held in `mode`: refused, naming the file in use,
  // and the database as `unchanged` once the other program lets go. What it
  // printed.
  auto refusedWhileHeld = [&](const std::vector<std::string>& arguments, const char* file, const char* mode,
                              const std::map<std::string, std::string>& unchanged) {
    Holder other(folder.path(), mode, std::string("PAF/") + file);
    std::string printed;
    EXPECT_TRUE(other.held());
    EXPECT_EQ(notein(arguments, &printed), 1) << printed;
    EXPECT_NE(printed.find(std::string(file) + " could not be opened: the file is in use by another program"),
              std::string::npos)
        << printed;
    other.letGo();
    EXPECT_TRUE(databaseFiles("PAF") == unchanged) << "the call wrote";
    return printed;
  };
  const std::vector<std::string> import = {"--import", "PAF", "held.txt", "--rin", "2"};
  const std::vector<std::string> undo = {"--undo", "PAF", "--yes"};
  for (const char* file : {"notes2.dat", "indiv2.dat"})
    for (const char* mode : {"writing", "alone"}) {
      SCOPED_TRACE(std::string(file) + " " + mode);
      refusedWhileHeld(import, file, mode, before);
      EXPECT_FALSE(fs::exists(folder.file("PAF/NOTEIN.UND")));
      std::string printed;
      ASSERT_EQ(notein(import, &printed), 0) << printed;
      printed = refusedWhileHeld(undo, file, mode, databaseFiles("PAF"));
      EXPECT_NE(printed.find("Nothing was changed."), std::string::npos) << printed;
      EXPECT_TRUE(fs::exists(folder.file("PAF/NOTEIN.UND")));
      EXPECT_EQ(notein(undo, &printed), 0) << printed;
      EXPECT_TRUE(databaseFiles("PAF") == before) << "the undo left the database changed";
    }
}

// Programs that only read the database and share it with everyone (a file
// browser's preview, an indexer, a backup) bar nothing: an import for one
// individual, a run for all, the command-line import and the undo all go
// through while they hold indiv2.dat and notes2.dat, and the run stores what
// the native run stores.
TEST_F(HeldFiles, ReadersSharingTheDatabaseWithEveryoneBarNothing) {
  Holder indiv(folder.path(), "shared", "PAF/indiv2.dat"), notes(folder.path(), "shared", "PAF/notes2.dat");
  ASSERT_TRUE(indiv.held() && notes.held());
  runForAll();
  EXPECT_TRUE(databaseFiles("PAF") == storedByTheNativeRun()) << "the bytes differ from the native run's";
  const auto run = databaseFiles("PAF");
  writeFile("more.txt", linesOfText(2, "More"));
  auto t = startAtOpening();
  importInto(*t, "more.txt", "4");
  finishAndQuit(*t);
  EXPECT_EQ(notesOf("PAF", 4), padOf(3, "Held") + padOf(2, "More"));
  std::string printed;
  EXPECT_EQ(runTool(programsUnderTest().notein, {"--undo", "PAF", "--yes"}, folder.path(), &printed), 0) << printed;
  EXPECT_TRUE(databaseFiles("PAF") == run) << "the undo did not take the import back";
  EXPECT_EQ(runTool(programsUnderTest().notein, {"--import", "PAF", "more.txt", "--rin", "6"}, folder.path(), &printed),
            0)
      << printed;
  EXPECT_EQ(notesOf("PAF", 6), padOf(3, "Held") + padOf(2, "More"));
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

// One individual's import, then the carry-over's next one, while a scanner
// holds REPEAT.$$$ open: the carry-over's values come back and both pads get
// the text.
TEST_F(HeldFiles, ImportsOneAfterAnotherWithRepeatHeldOpenByAnotherProgram) {
  Holder scanner(folder.path(), "shared", "REPEAT.$$$");
  ASSERT_TRUE(scanner.held());
  auto t = startAtOpening();
  importInto(*t, "held.txt", "2");
  ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ", 30s)) << t->dump();
  t->send("Y");
  ASSERT_TRUE(t->waitForText(7, 15, "Select choice by number ")) << t->dump();
  t->send("1");
  ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
  t->send("3\r");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  t->send("Y");
  finishAndQuit(*t);
  scanner.letGo();
  EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));
  EXPECT_EQ(notesOf("PAF", 2), "Kept from before.\n" + padOf(3, "Held"));
  EXPECT_EQ(notesOf("PAF", 3), padOf(3, "Held"));
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

}  // namespace
}  // namespace e2e
