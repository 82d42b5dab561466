// The Windows programs under wine against the native ones: the same session on
// the demo's sample database, run by each in a folder of its own, must show
// the same screens (every cell's text and brightness; the cursor aside) at
// every point where the program waits for a key, and leave the same bytes in
// the database files. Runs when NOTEIN_E2E_WINDOWS names the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/cp437.h"
#include "program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// One screen as text, each row followed by its brightness ("#" bright).
std::string screenOf(const PtyTerminal& t) {
  std::string shown;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string bright;
    for (int column = 1; column <= console::kColumns; ++column) bright += t.look(row, column).bright() ? '#' : '.';
    shown += console::cp437::toUtf8(t.row(row)) + "\n" + bright + "\n";
  }
  return shown;
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a run leaves to compare: the screen at each wait, the database files.
struct Outcome {
  std::vector<std::string> screens;
  std::map<std::string, std::string> files;
  int status = -1;
};

// A step of the session: wait for `text` at row, column, take the screen in,
// then type `keys`.
struct Step {
  int row, column;
  std::string text;
  std::string keys;
};

// The demo's typical import to RIN 25; then a carry-over to the same database
// and text and a name search; then a carry-over with a new text for every
// individual. Every name is relative to the current directory.
const Step kSession[] = {
    {23, 15, "Press <C>ontinue, any other key aborts.", "C"},
    {3, 14, "Drive:\\path\\ of PAF Data Files : ", "PAF\r"},
    {5, 14, "Drive\\Path\\ of input Text File : ", "\rLETTER.TXT\r"},
    {10, 17, "Is the above data correct ? [Y/N] ", "\r"},
    {10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "S"},
    {3, 10, "1> RIN if known, else [ENTER]  : ", "25\r"},
    {10, 16, "Is this the individual you want [Y/N] ? ", "Y"},
    {8, 20, "Would you like to add another file [Y/N] ? ", "Y"},
    {7, 15, "Select choice by number ", "1"},
    {3, 10, "1> RIN if known, else [ENTER]  : ", "\rbaker\rjohn\r"},
    {10, 16, "Is this the individual you want [Y/N] ? ", "y"},
    {8, 20, "Would you like to add another file [Y/N] ? ", "Y"},
    {7, 15, "Select choice by number ", "2"},
    {5, 14, "Drive\\Path\\ of input Text File : ", "TEXT\rnote.txt\r"},
    {10, 17, "Is the above data correct ? [Y/N] ", "y"},
    {10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "A"},
    {9, 18, "<Y>es, <R>e-enter selection, or <Q>uit ", "Y"},
    {8, 20, "Would you like to add another file [Y/N] ? ", "N"},
};

Outcome runSession(const Programs& programs) {
  ScratchDirectory folder;
  fs::create_directories(folder.file("PAF"));
  fs::create_directories(folder.file("TEXT"));
  // The same database for both, made by the native tool.
  std::string printed;
  EXPECT_EQ(runTool(nativePrograms().pafMake, {SAMPLE_DIR "/sample-database.txt", folder.file("PAF")}, folder.path(),
                    &printed),
            0)
      << printed;
  fs::copy_file(SAMPLE_DIR "/sample-letter.txt", folder.file("LETTER.TXT"));
  std::ofstream(folder.file("TEXT/NOTE.TXT"), std::ios::binary) << "Seen in the 1881 census.\r\n";

  Outcome outcome;
  auto t = startProgram(programs, folder.path(), Launch{});
  for (const Step& step : kSession) {
    if (!t->waitForText(step.row, step.column, step.text, 20s)) {
      ADD_FAILURE() << "waiting for \"" << step.text << "\"" << t->dump();
      return outcome;
    }
    t->settle(300ms);
    outcome.screens.push_back(screenOf(*t));
    t->send(step.keys);
  }
  std::optional<Ending> ending = t->waitForExit(20s);
  if (ending) outcome.status = ending->status;
  t->settle();
  outcome.screens.push_back(screenOf(*t));
  for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"})
    outcome.files[name] = fileBytes(folder.file(std::string("PAF/") + name));
  EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));
  return outcome;
}

TEST(WindowsAgainstNative, SameScreensAndSameDatabaseBytes) {
  std::optional<Programs> windows = windowsPrograms();
  if (!windows) GTEST_SKIP() << "NOTEIN_E2E_WINDOWS names no Windows build";
  Outcome native = runSession(nativePrograms());
  Outcome onWindows = runSession(*windows);
  EXPECT_EQ(native.status, 0);
  EXPECT_EQ(onWindows.status, 0);
  ASSERT_EQ(native.screens.size(), std::size(kSession) + 1);
  ASSERT_EQ(onWindows.screens.size(), native.screens.size());
  for (std::size_t i = 0; i < native.screens.size(); ++i) EXPECT_EQ(onWindows.screens[i], native.screens[i]) << "screen " << i;
  for (const auto& [name, bytes] : native.files) {
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(onWindows.files[name] == bytes) << name << " differs";
  }
  EXPECT_NE(native.files["notes2.dat"].find("Seen in the 1881 census."), std::string::npos);
}

}  // namespace
}  // namespace e2e
