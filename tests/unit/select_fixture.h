#pragma once
// A database in memory and a session pointed at it, for the selection screens.
#include <string>

#include "console/screen.h"
#include "database_builder.h"
#include "screen_test.h"

class SelectTest : public ScreenTest {
 protected:
  paftools::DatabaseBuilder db;

  void SetUp() override {
    files.addDirectory("PAF");
    s.settings.dataDir = "PAF\\";
    s.settings.indivFile = "PAF\\indiv2.dat";
    s.settings.nameFile = "PAF\\name2.dat";
    s.settings.marrFile = "PAF\\marr2.dat";
  }

  void writeDatabase() { db.write(files, "PAF\\"); }

  // One pass of the selection; the key script must hold every answer.
  session::Step select() {
    writeDatabase();
    return selection::selectIndividual(s);
  }
  // One pass that stops at the first wait the script does not answer.
  void selectUntilWaiting() {
    writeDatabase();
    EXPECT_THROW(selection::selectIndividual(s), console::ScriptExhausted);
  }

  void typeNames(const std::string& last, const std::string& first) {
    screen.press(console::keys::Enter);
    screen.typeLine(last);
    screen.typeLine(first);
  }

  bool allNormal(int row, int column, int length) const {
    return screen.allColour(row, column, length, console::Colour::Normal);
  }
  bool allBright(int row, int column, int length) const {
    return screen.allColour(row, column, length, console::Colour::Bright);
  }
};
