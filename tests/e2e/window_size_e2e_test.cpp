// The program in terminal windows of every size it runs in, from 80x24 up,
// and in a window that is made too small and large again while it runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/window_size.h"
#include "demo_session.h"
#include "program_run.h"

namespace e2e {
namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WindowSize : public ProgramRun {
 protected:
  // At "** FINISHED **" after the demo letter's import into RIN 25: N, the
  // end, and the letter in a sound database.
  void finishWithTheLetterIn25(PtyTerminal& t) {
    finishAndQuit(t);
    EXPECT_NE(notesOf("PAF", 25).find("Lower Slaughter"), std::string::npos);
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
  }
};

// The whole demo session shows the same screens at 80x24 as at 80x25 (rows 1
// to 24; row 25 holds nothing), and in a larger window the screen keeps to
// its top left corner; the database ends the same in each.
TEST_F(WindowSize, DemoSessionIsTheSameAtEverySize) {
  struct Size {
    int rows, columns;
  };
  const Size sizes[] = {{25, 80}, {24, 80}, {43, 132}};
  std::vector<std::string> firstScreens;
  std::string firstNotes;
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    ScratchDirectory demo;
    makeDemoFolder(demo);
    Launch launch;
    launch.rows = size.rows;
    launch.columns = size.columns;
    DemoRun run = runDemoSession(programsUnderTest(), demo, launch, console::kLeastRows,
                                 programsUnderTest().underWine ? 300ms : 100ms);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.screens.size(), kDemoSession.size() + 1);
    if (firstScreens.empty()) firstScreens = run.screens;
    for (std::size_t i = 0; i < run.screens.size(); ++i) EXPECT_EQ(run.screens[i], firstScreens[i]) << "screen " << i;
    std::string report;
    EXPECT_EQ(runTool(programsUnderTest().pafNotes, {"--check", demo.file("PAF")}, demo.path(), &report), 0) << report;
    std::string notes = fileBytes(demo.file("PAF/notes2.dat"));
    EXPECT_NE(notes.find("Seen in the 1881 census."), std::string::npos);
    if (firstNotes.empty()) firstNotes = notes;
    EXPECT_TRUE(notes == firstNotes) << "notes2.dat differs";
  }
}

TEST_F(WindowSize, LargerWindowKeepsTheScreenInItsTopLeftCorner) {
  auto t = start(43, 132);
  ASSERT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
  t->settle();
  for (int row = 1; row <= 43; ++row) {
    if (row > console::kRows) EXPECT_EQ(t->rowTrimmed(row), "") << "row " << row;
    else EXPECT_EQ(t->text(row, console::kColumns + 1, 132 - console::kColumns), std::string(52, ' ')) << "row " << row;
  }
  EXPECT_EQ(t->text(1, 29, 10), "NOTEIN.EXE");
  EXPECT_EQ(t->cursor(), (console::FieldSpot{24, 1}));
}

// A window made too small says so in one line and takes no key; made large
// enough again it shows the screen as it was, cursor included, and the
// session goes on where it was.
TEST_F(WindowSize, TooSmallDuringARunWaitsAndComesBack) {
  makeDemoFolder(folder);
  auto t = startAtOpening();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->type("PA");
  ASSERT_TRUE(t->waitForText(3, 47, "PA ")) << t->dump();
  t->settle();
  const std::string before = screenOf(*t);
  const console::FieldSpot cursor = t->cursor();

  const std::string line = console::tooSmallNow();
  struct Size {
    int rows, columns;
  };
  for (Size small : {Size{20, 60}, Size{23, 80}, Size{30, 79}, Size{10, 40}}) {
    SCOPED_TRACE(std::to_string(small.columns) + "x" + std::to_string(small.rows));
    t->resize(small.rows, small.columns);
    const std::string shown = line.substr(0, static_cast<std::size_t>(small.columns - 1));
    ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(1) == shown; })) << t->dump();
    t->settle();
    for (int row = 2; row <= small.rows; ++row) EXPECT_EQ(t->rowTrimmed(row), "") << "row " << row << t->dump();
    t->type("X");  // typed blind: answers nothing
  }
  t->resize(30, 100);
  ASSERT_TRUE(t->waitUntil([&] { return screenOf(*t) == before; })) << t->dump();
  t->settle();
  EXPECT_EQ(screenOf(*t), before);
  EXPECT_EQ(t->cursor(), cursor);
  EXPECT_EQ(t->rowTrimmed(26), "");

  // Down to the least size and on: the session goes to its end there.
  t->resize(console::kLeastRows, console::kColumns);
  t->settle();
  EXPECT_EQ(screenOf(*t, console::kLeastRows), before.substr(0, before.size() - 2 * (console::kColumns + 1)));
  t->typeLine("F");
  // The X typed while the window was too small is not in the field.
  ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{5, 47}; })) << t->dump();
  EXPECT_EQ(t->text(3, 47, 5), "PAF\\ ");
  t->typeLine("");
  t->typeLine("LETTER.TXT");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->press(console::keys::Enter);
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
  t->press("S");
  ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
  t->typeLine("25");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  t->press("Y");
  finishWithTheLetterIn25(*t);
}

// A window made too small while an all-individuals run writes goes on with
// the run behind its one line; made large again at any moment, it shows the
// screen the run has reached: its progress, or its end.
TEST_F(WindowSize, ARunGoesOnBehindATooSmallWindow) {
  std::string people;
  for (int rin = 1; rin <= 3000; ++rin) people += "individual " + std::to_string(rin) + " Family / Person\n";
  makeDatabase("PAF", people);
  writeFile("letter.txt", "A letter for everyone.\r\n");
  auto t = startAtOpening();
  t->press("C");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  t->typeLine("PAF");
  t->typeLine("");
  t->typeLine("letter.txt");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->press("Y");
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
  t->press("A");
  ASSERT_TRUE(t->waitForText(7, 18, "Are your sure this is what you want to do ? ")) << t->dump();
  t->press("Y");
  const std::string line = console::tooSmallNow();
  for (int round = 0; round < 6; ++round) {
    t->resize(20, 60);
    ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(1) == line.substr(0, 59); })) << t->dump();
    t->resize(console::kLeastRows, console::kColumns);
    ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(1) != line.substr(0, 59); })) << t->dump();
  }
  t->resize(20, 60);
  ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(1) == line.substr(0, 59); })) << t->dump();
  // The run reaches its end unseen; the window made large again shows it.
  ASSERT_TRUE(t->waitUntil([&] { return notesOf("PAF", 3000).find("A letter for everyone.") != std::string::npos; },
                           60s));
  t->resize(console::kRows, console::kColumns);
  ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ", 60s)) << t->dump();
  EXPECT_EQ(t->rowTrimmed(1).find("notein needs"), std::string::npos) << t->dump();
  t->press("N");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_NE(notesOf("PAF", 1).find("A letter for everyone."), std::string::npos);
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

// At the screen that waits for another copy, which looks at the lock while
// it waits for a key, a window made too small shows its one line; made large
// again it shows the waiting screen, and the import goes on by itself once
// the other copy is done.
TEST_F(WindowSize, TheWaitForAnotherCopyComesBackAndGoesOn) {
  makeDemoFolder(folder);
  const int other = open(folder.file("PAF/indiv2.dat").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);  // another copy writing
  auto t = startAtOpening();
  importInto(*t, "LETTER.TXT", "25");
  const std::string busy = "Another copy of the program is writing to this database.";
  ASSERT_TRUE(t->waitUntil([&] { return t->dump().find(busy) != std::string::npos; })) << t->dump();
  t->settle();
  const std::string waiting = screenOf(*t);
  t->resize(20, 70);
  ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(1) == console::tooSmallNow().substr(0, 69); })) << t->dump();
  t->settle(400ms);  // several looks at the lock meanwhile
  EXPECT_EQ(t->dump().find(busy), std::string::npos) << t->dump();
  t->resize(console::kRows, console::kColumns);
  ASSERT_TRUE(t->waitUntil([&] { return screenOf(*t) == waiting; })) << t->dump();
  flock(other, LOCK_UN);
  close(other);
  finishWithTheLetterIn25(*t);
}

}  // namespace
}  // namespace e2e
