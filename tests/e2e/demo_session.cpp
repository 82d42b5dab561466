/*
 * Sets up a folder of sample files and plays a fixed list of keystrokes into a program on a
 * pseudo-terminal, capturing the screen before each answer and once more at the end. The folder
 * must be filled before the session starts, since the keys name files in it. Failures are recorded
 * as test failures, while the caller still gets whatever was captured.
 */
#include "demo_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/cp437.h"
#include "program_run.h"

namespace e2e {

const std::vector<Step> kDemoSession = {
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

void makeDemoFolder(const ScratchDirectory& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder.file("PAF"));
  fs::create_directories(folder.file("TEXT"));
  std::string printed;
  EXPECT_EQ(runTool(nativePrograms().pafMake, {SAMPLE_DIR "/sample-database.txt", folder.file("PAF")}, folder.path(),
                    &printed),
            0)
      << printed;
  // copy_file throws if the target already exists, so each call needs a fresh folder.
  fs::copy_file(SAMPLE_DIR "/sample-letter.txt", folder.file("LETTER.TXT"));
  std::ofstream(folder.file("TEXT/NOTE.TXT"), std::ios::binary) << "Seen in the 1881 census.\r\n";
}

std::string screenOf(const PtyTerminal& t, int rows) {
  std::string shown;
  for (int row = 1; row <= rows; ++row) {
    std::string bright;
    // One mark per cell, taken by column, so brightness stays separate from the characters' UTF-8
    // length.
    for (int column = 1; column <= console::kColumns; ++column) bright += t.look(row, column).bright() ? '#' : '.';
    shown += console::cp437::toUtf8(t.text(row, 1, console::kColumns)) + "\n" + bright + "\n";
  }
  return shown;
}

DemoRun runDemoSession(const Programs& programs, const ScratchDirectory& folder, Launch launch, int rows,
                       std::chrono::milliseconds quiet) {
  DemoRun run;
  auto t = startProgram(programs, folder.path(), std::move(launch));
  for (const Step& step : kDemoSession) {
    // A missed prompt ends the run at once, as later keys would answer the wrong question; status
    // stays -1 and the screens stop short.
    if (!t->waitForText(step.row, step.column, step.text, 20s)) {
      ADD_FAILURE() << "waiting for \"" << step.text << "\"" << t->dump();
      return run;
    }
    // The prompt can appear before the rest of the screen is drawn, so the capture waits for
    // quiet.
    t->settle(quiet);
    run.screens.push_back(screenOf(*t, rows));
    t->send(step.keys);
  }
  std::optional<Ending> ending = t->waitForExit(20s);
  // With no exit within 20 seconds, status stays -1 and no failure is recorded here, so callers
  // must check it.
  if (ending) run.status = ending->status;
  t->settle();
  // A complete run holds 19 screens: 18 steps and this one.
  run.screens.push_back(screenOf(*t, rows));
  EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
  return run;
}

}  // namespace e2e
