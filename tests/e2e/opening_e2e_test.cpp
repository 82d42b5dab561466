// The program in a real terminal: the opening screen, the way on with C, the
// way out with any other key, and a terminal too small for the screen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>

#include "demo_session.h"
#include "program_run.h"

namespace e2e {
namespace {

namespace keys = console::keys;

struct Placed {
  int row, column;
  const char* text;
};

const Placed kWarning[] = {
    {1, 29, "NOTEIN.EXE"},
    {2, 21, "Version 2.8, 05 May 1994"},
    {3, 20, "A LEAFLINE Importing Utility"},
    {8, 10, "This program will add data from any ASCII Text file to"},
    {9, 10, "your internal PAF notes.  It will not edit but can only"},
    {10, 10, "extend or add to your existing notes."},
    {12, 10, "NOTE that you _ARE WRITING_ to your PAF data with this"},
    {13, 10, "program so be sure to HAVE A GOOD CURRENT BACKUP before"},
    {14, 10, "proceeding."},
    {16, 10, "Do not use this program to enter notes if NTVFY.EXE "},
    {17, 10, "indicates an existing problem with your notes."},
    {19, 10, "The author assumes no liability for files damaged by the"},
    {20, 10, "use of this program."},
};
constexpr const char* kPrompt = kContinuePrompt;

class TerminalRun : public ProgramRun {
 protected:
  static void expectOpeningScreen(PtyTerminal& t) {
    ASSERT_TRUE(t.waitForText(23, 15, kPrompt)) << t.dump();
    t.settle();
    int next = 0;
    for (int row = 1; row <= console::kRows; ++row) {
      if (next < static_cast<int>(std::size(kWarning)) && kWarning[next].row == row) {
        const Placed& line = kWarning[next++];
        std::string expected = std::string(static_cast<std::size_t>(line.column - 1), ' ') + line.text;
        EXPECT_EQ(t.rowTrimmed(row), expected.substr(0, expected.find_last_not_of(' ') + 1)) << "row " << row;
        EXPECT_TRUE(t.allNormal(row, line.column, static_cast<int>(std::strlen(line.text)))) << "row " << row;
      } else if (row == 23) {
        EXPECT_EQ(t.rowTrimmed(23), std::string(14, ' ') + kPrompt);
        EXPECT_TRUE(t.allNormal(23, 15, 7));
        EXPECT_TRUE(t.look(23, 22).bright());
        EXPECT_FALSE(t.look(23, 22).normal());
        EXPECT_TRUE(t.allNormal(23, 23, 31));
      } else {
        EXPECT_EQ(t.rowTrimmed(row), "") << "row " << row;
      }
    }
  }

  static void expectTerminatedScreen(PtyTerminal& t) {
    EXPECT_EQ(t.rowTrimmed(1), "");
    EXPECT_EQ(t.rowTrimmed(2), std::string(33, ' ') + "* TERMINATED *");
    EXPECT_TRUE(t.allBright(2, 34, 14));
    EXPECT_EQ(t.rowTrimmed(5), std::string(10, ' ') + "You have just used NOTEIN.EXE but have not entered any text");
    EXPECT_TRUE(t.allNormal(5, 11, 59));
    EXPECT_EQ(t.rowTrimmed(6), std::string(26, ' ') + "files into your PAF notes.");
    EXPECT_TRUE(t.allNormal(6, 27, 26));
    for (int row : {3, 4, 7, 12, 23, 25}) EXPECT_EQ(t.rowTrimmed(row), "") << "row " << row;
  }
};

TEST_F(TerminalRun, OpeningScreenIsTheWarningWithTheContinuePrompt) {
  auto t = start();
  expectOpeningScreen(*t);
  EXPECT_EQ(t->cursor(), (console::FieldSpot{24, 1}));
}

TEST_F(TerminalRun, LargerTerminalShowsTheScreenAtItsTopLeft) {
  auto t = start(40, 120);
  expectOpeningScreen(*t);
  for (int row = 26; row <= 40; ++row) EXPECT_EQ(t->rowTrimmed(row), "") << "row " << row;
}

TEST_F(TerminalRun, CGoesOnToTheDatabasePrompt) {
  for (const char* key : {"C", "c"}) {
    auto t = start();
    ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
    t->press(key);
    ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
    t->settle();
    EXPECT_EQ(t->rowTrimmed(1), "");
    EXPECT_EQ(t->rowTrimmed(23), "");
    EXPECT_EQ(t->cursor(), (console::FieldSpot{3, 47}));
    EXPECT_FALSE(t->waitForExit(100ms)) << "the program should wait for the data directory";
  }
}

// Every key but C ends on the terminated screen: Enter, Escape (alone, not the
// start of a cursor key), cursor and function keys, Ctrl-C, another letter;
// each on its own, so that a platform that cannot send one still tries the
// others.
struct OtherKey {
  const char* name;
  console::Key key;
};

class AnyOtherKey : public TerminalRun, public ::testing::WithParamInterface<OtherKey> {};

TEST_P(AnyOtherKey, EndsOnTheTerminatedScreenWithStatusZero) {
  auto t = start();
  ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
  t->press(GetParam().key);
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_TRUE(ending->exited());
  EXPECT_EQ(ending->status, 0);
  // The last screen stays in the terminal after the end, cursor below it.
  expectTerminatedScreen(*t);
  EXPECT_EQ(t->cursor(), (console::FieldSpot{7, 1}));
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyOtherKey,
                         ::testing::Values(OtherKey{"Enter", keys::Enter}, OtherKey{"Escape", keys::Escape},
                                           OtherKey{"Up", keys::Up}, OtherKey{"PageDown", keys::PageDown},
                                           OtherKey{"F1", keys::function(1)}, OtherKey{"F12", keys::function(12)},
                                           OtherKey{"CtrlC", "\x03"}, OtherKey{"x", "x"}, OtherKey{"Blank", " "}),
                         [](const ::testing::TestParamInfo<OtherKey>& info) { return std::string(info.param.name); });

TEST_F(TerminalRun, KeysTypedBeforeTheScreenIsDrawnAreKept) {
  auto t = start();
  t->type("c");
  t->type("here");
  ASSERT_TRUE(t->waitForText(3, 47, "here")) << t->dump();
  EXPECT_TRUE(t->allBright(3, 47, 4));
}

TEST_F(TerminalRun, TypedFieldEchoesBrightWithBackspaceAndCodePage437) {
  auto t = start();
  ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
  t->press("C");
  t->type("abc");
  t->press(keys::Backspace);
  t->type("\x82\x9a\xb3");  // é, Ü and a box line, typed as Unicode
  ASSERT_TRUE(t->waitForText(3, 47, "ab\x82\x9a\xb3")) << t->dump();
  t->settle();
  EXPECT_EQ(t->text(3, 47, 6), "ab\x82\x9a\xb3 ");
  EXPECT_TRUE(t->allBright(3, 47, 5));
  EXPECT_EQ(t->cursor(), (console::FieldSpot{3, 52}));
}

// A locale that names no character set of its own (C, POSIX, or one not
// installed here) or UTF-8 reads and shows the terminal as UTF-8: accented
// letters and box lines typed come back as themselves.
TEST_F(TerminalRun, UnsetPlainAndUtf8LocalesTreatTheTerminalAsUtf8) {
  const std::map<std::string, std::string> locales[] = {
      {}, {{"LC_ALL", "C"}}, {{"LC_ALL", "POSIX"}}, {{"LANG", "C.UTF-8"}}, {{"LC_ALL", "xx_NONE.UTF-8"}},
      {{"LANG", "xx_NONE.ISO-8859-1"}},  // no such locale: as C
  };
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale.empty() ? "none" : locale.begin()->first + "=" + locale.begin()->second);
    auto t = start(console::kRows, console::kColumns, locale);
    ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
    t->press("C");
    t->type("M\x81ller \x9a\xb3");  // Müller Ü and a box line, typed as Unicode
    ASSERT_TRUE(t->waitForText(3, 47, "M\x81ller \x9a\xb3")) << t->dump();
  }
}

// Cursor and function keys do nothing in a field, in whichever form the
// terminal sends them; none may leak into the field as Escape and letters.
TEST_F(TerminalRun, CursorKeysInEitherFormDoNothingInAField) {
  auto t = start();
  ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  for (const char* sent : {"\x1b[A", "\x1bOB", "\x1b[H", "\x1bOF", "\x1b[1~", "\x1b[4~", "\x1b[2~", "\x1b[3~",
                           "\x1b[5~", "\x1b[6~", "\x1bOP", "\x1b[15~", "\x1b[24~", "\x1b[1;2A"})
    t->send(sent);
  for (int n = 1; n <= 12; ++n) t->press(keys::function(n));
  t->press(keys::Left);
  t->type("x");
  ASSERT_TRUE(t->waitForText(3, 47, "x")) << t->dump();
  t->settle();
  EXPECT_EQ(t->rowTrimmed(3), std::string(13, ' ') + "Drive:\\path\\ of PAF Data Files : x");
}

// A directory without a database sounds the error tone: the bell here, the
// Linux console's own pitch and length there.
TEST_F(TerminalRun, ErrorToneRingsTheBell) {
  std::filesystem::create_directory(folder.file("empty"));
  struct Case {
    const char* term;
    const char* expected;
  };
  for (const Case& c : {Case{"xterm-256color", "\a"}, Case{"linux", "\x1b[10;900]\x1b[11;220]\a"}}) {
    SCOPED_TRACE(c.term);
    auto t = start(console::kRows, console::kColumns, {{"TERM", c.term}});
    ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
    t->press("C");
    t->typeLine("empty");
    ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(10).find("PAF DATA not found at") != std::string::npos; }))
        << t->dump();
    EXPECT_NE(t->output().find(c.expected), std::string::npos);
  }
}

TEST_F(TerminalRun, TooSmallTerminalGetsAMessageAndNothingElse) {
  for (auto [rows, columns] : {std::pair{23, 80}, std::pair{25, 79}, std::pair{10, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    auto t = start(rows, columns);
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending) << t->dump();
    EXPECT_TRUE(ending->exited());
    EXPECT_NE(ending->status, 0);
    if (programsUnderTest().underWine) {
      // Wine draws whatever a program prints through a console of its own,
      // with sequences of its own: there the message is looked for on the
      // screen.
      std::string shown;
      for (int row = 1; row <= rows; ++row) shown += t->row(row);
      EXPECT_NE(shown.find("at least 80 columns by 24 rows"), std::string::npos) << t->dump();
      continue;
    }
    EXPECT_NE(t->output().find("at least 80 columns by 24 rows"), std::string::npos) << t->output();
    EXPECT_EQ(t->output().find('\x1b'), std::string::npos) << "the screen was touched";
  }
}

// A pseudo-terminal that was never given a size, an environment that names
// no terminal type or one that cannot place the cursor, or LINES and COLUMNS
// that disagree with the terminal's own size, still gets the whole DOS
// screen, in its colours, and takes keys.
TEST_F(TerminalRun, ScreenWithoutATerminalSizeOrType) {
  struct Case {
    const char* what;
    bool sizeTold;
    std::map<std::string, std::string> environment;
    std::vector<std::string> unset;
  };
  const Case cases[] = {
      {"no size", false, {}, {}},
      {"no TERM", true, {}, {"TERM"}},
      {"empty TERM", true, {{"TERM", ""}}, {}},
      {"dumb", true, {{"TERM", "dumb"}}, {}},
      {"unknown type", true, {{"TERM", "no-such-terminal"}}, {}},
      {"no size and no TERM", false, {}, {"TERM"}},
      {"LINES and COLUMNS that say less than the terminal", true, {{"LINES", "10"}, {"COLUMNS", "40"}}, {}},
      {"LINES and COLUMNS that say more", true, {{"LINES", "60"}, {"COLUMNS", "200"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch launch;
    launch.sizeTold = c.sizeTold;
    launch.environment = c.environment;
    launch.unset = c.unset;
    auto t = start(launch);
    expectOpeningScreen(*t);
    t->press("c");
    ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{3, 47}; })) << t->dump();
    t->type("PAF");
    ASSERT_TRUE(t->waitForText(3, 47, "PAF")) << t->dump();
    EXPECT_TRUE(t->allBright(3, 47, 3));
  }
}

// Where a call's standard input comes from.
enum class Input { DevNull, Pipe, Terminal };

// notein with `arguments` in `directory`, in a session of its own, with
// standard input from `input` (a pipe given `typed`, a terminal of its own)
// and standard output and error into files.
Ran runWithInput(const std::string& directory, Input input, const std::vector<std::string>& arguments,
                 const std::string& typed = "") {
  const std::string outName = directory + "/.out", errName = directory + "/.err";
  int terminal = -1, side = -1, pipeEnds[2] = {-1, -1};
  if (input == Input::Terminal && openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return {};
  if (input == Input::Pipe && pipe(pipeEnds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int in = input == Input::Terminal ? side : input == Input::Pipe ? pipeEnds[0] : open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    dup2(open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    const Command command = withArguments(programsUnderTest().notein, arguments);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv.front(), argv.data());
    _exit(127);
  }
  int typedInto = input == Input::Terminal ? terminal : pipeEnds[1];
  if (typedInto >= 0 && !typed.empty()) {
    ssize_t sent = write(typedInto, typed.data(), typed.size());
    (void)sent;  // a program that has gone takes none of it
  }
  if (pipeEnds[0] >= 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (terminal >= 0) {
    close(terminal);
    close(side);
  }
  Ran ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream out(outName, std::ios::binary), err(errName, std::ios::binary);
  ran.out.assign(std::istreambuf_iterator<char>(out), {});
  ran.err.assign(std::istreambuf_iterator<char>(err), {});
  for (std::string* printed : {&ran.out, &ran.err})
    for (std::size_t at; (at = printed->find("\r\n")) != std::string::npos;) printed->erase(at, 1);
  return ran;
}

// The screens without a terminal on both sides (input from /dev/null or a
// pipe, or output into a file while input is a terminal) are refused with one
// line on standard error and status 1, and nothing drawn.
TEST_F(TerminalRun, TheScreensWithoutATerminalAreRefused) {
  for (Input input : {Input::DevNull, Input::Pipe, Input::Terminal}) {
    SCOPED_TRACE(static_cast<int>(input));
    Ran ran = runWithInput(folder.path(), input, {}, "C\r");  // keys that find no screen
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "notein: needs a terminal for its screen and keyboard.\n");
  }
}

// The undo asks only where its question and the import it would take back
// can be seen: with its output into a file it refuses, as without a
// terminal, and takes nothing back on a Y typed blind.
TEST_F(TerminalRun, TheUndoDoesNotAskWithItsOutputIntoAFile) {
  makeDemoFolder(folder);
  std::string printed;
  ASSERT_EQ(runTool(programsUnderTest().notein, {"--import", "PAF", "LETTER.TXT", "--rin", "25"}, folder.path(),
                    &printed),
            0)
      << printed;
  const std::string imported = bytesOf("PAF/notes2.dat");
  for (Input input : {Input::Terminal, Input::Pipe}) {
    SCOPED_TRACE(static_cast<int>(input));
    Ran ran = runWithInput(folder.path(), input, {"--undo", "PAF"}, "Y\n");
    EXPECT_EQ(ran.status, 2) << ran.out << ran.err;
    EXPECT_NE(ran.err.find("there is no terminal to ask on"), std::string::npos) << ran.err;
    EXPECT_EQ(bytesOf("PAF/notes2.dat"), imported);
  }
}

// On every common terminal type the opening screen stands whole, its key
// letter bright and the rest not, and C goes on to the first field.
TEST_F(TerminalRun, EveryCommonTerminalTypeShowsTheScreen) {
  for (const char* term : {"xterm", "xterm-color", "linux", "vt100", "vt220", "screen", "screen-256color",
                           "tmux-256color", "rxvt", "rxvt-unicode", "ansi"}) {
    SCOPED_TRACE(term);
    auto t = start(console::kRows, console::kColumns, {{"TERM", term}});
    ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
    t->settle();
    for (const Placed& line : kWarning) EXPECT_EQ(t->text(line.row, line.column, static_cast<int>(std::strlen(line.text))), line.text);
    EXPECT_TRUE(t->look(23, 22).bright());
    EXPECT_FALSE(t->look(23, 15).bold);
    EXPECT_FALSE(t->look(8, 10).bold);
    t->press("C");
    ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{3, 47}; })) << t->dump();
  }
}

// A signal ends the program as it would any other, but the terminal gets its
// line settings back first.
TEST_F(TerminalRun, SignalsPutTheTerminalBack) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    auto t = start();
    ASSERT_TRUE(t->waitForText(23, 15, kPrompt)) << t->dump();
    t->sendSignal(signal);
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->signal, signal);
    termios modes{};
    ASSERT_EQ(t->lineSettings(modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
  }
}

}  // namespace
}  // namespace e2e
