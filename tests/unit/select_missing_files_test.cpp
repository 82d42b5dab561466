// A database directory that lacks the name or marriage file: names read as
// empty and no relative is found, as with empty files; nothing is created.
#include "select_fixture.h"

namespace {

using session::Step;

class MissingFiles : public SelectTest {};

TEST_F(MissingFiles, TypedRinWithoutNameAndMarriageFiles) {
  int john = db.add({.surname = "Smith", .givenName = "John"});
  int mary = db.add({.surname = "Jones", .givenName = "Mary", .sex = 'F'});
  db.marry(john, mary);
  writeDatabase();
  files.remove("PAF\\name2.dat");
  files.remove("PAF\\marr2.dat");
  screen.typeLine("1");
  screen.press("y");
  EXPECT_EQ(selection::selectIndividual(s), Step::Append);
  EXPECT_EQ(screen.rowTrimmed(4), "         RIN  1         ,");
  EXPECT_EQ(screen.rowTrimmed(6), "");
  EXPECT_FALSE(files.exists("PAF\\name2.dat"));
  EXPECT_FALSE(files.exists("PAF\\marr2.dat"));
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(MissingFiles, NameSearchWithoutANameFileFindsNoOne) {
  db.add({.surname = "Smith", .givenName = "John"});
  writeDatabase();
  files.remove("PAF\\name2.dat");
  typeNames("SMITH", "");
  screen.press("q");
  EXPECT_EQ(selection::selectIndividual(s), Step::FinishUntitled);
  EXPECT_EQ(screen.text(10, 24, 18), "SMITH,  not found.");
  EXPECT_FALSE(files.exists("PAF\\name2.dat"));
}

}  // namespace
