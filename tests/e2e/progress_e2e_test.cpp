// What the user sees while a text goes into the notes: "** STANDBY **" on
// row 10 and the running count below it, whenever the terminal is looked at.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"

namespace e2e {
namespace {

const std::string kStandbyRow = std::string(29, ' ') + "** STANDBY **";

std::string progressPeople(int count) {
  std::string d;
  for (int rin = 1; rin <= count; ++rin) d += "individual " + std::to_string(rin) + " Carter / John\n";
  return d;
}

class ProgressRun : public ProgramRun {};

// The terminal shows what the program drew at moments of its own choosing; at
// none of them may the frame of one individual be half drawn.
TEST_F(ProgressRun, EveryLookAtAnAllIndividualsRunShowsStandbyAboveTheRin) {
  makeDatabase("PAF", progressPeople(6000));
  writeFile("TEXT/letter.txt", "Dear John,\r\nAll is well here.\r\n");
  auto t = startAtOpening();
  importInto(*t, "TEXT/letter.txt", "all");
  int looks = 0;
  while (looks < 200) {
    t->pump(20ms);
    if (t->text(8, 20, 14) == "Would you like") break;
    if (t->text(13, 26, 18) != "To notes in Rin # ") continue;
    ++looks;
    ASSERT_EQ(t->rowTrimmed(10), kStandbyRow) << t->dump();
    ASSERT_EQ(t->rowTrimmed(12), std::string(25, ' ') + "Adding file: TEXT/letter.txt") << t->dump();
  }
  EXPECT_GT(looks, 0) << "the run was never seen going on";
  finishAndQuit(*t);
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

// However short the import, its frame reaches the terminal before the
// finished screen replaces it.
TEST_F(ProgressRun, AShortImportIntoOneRinShowsItsFrame) {
  makeDatabase("PAF", progressPeople(3));
  writeFile("TEXT/letter.txt", "Dear John,\r\n");
  auto t = startAtOpening();
  importInto(*t, "TEXT/letter.txt", "2");
  finishAndQuit(*t);
  // Words only: a terminal driver may move over blanks instead of writing them.
  const std::string& shown = t->output();
  std::size_t standby = shown.find("STANDBY");
  ASSERT_NE(standby, std::string::npos);
  std::size_t label = shown.find("Processing", standby);
  EXPECT_NE(label, std::string::npos);
  EXPECT_LT(label, shown.find("FINISHED"));
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

}  // namespace
}  // namespace e2e
