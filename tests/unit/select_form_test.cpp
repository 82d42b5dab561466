/*
 * Checks the selection form and the ways out of it: the fields for RIN and names, the empty form,
 * a RIN out of range, and a typed RIN accepted or rejected. A pass of the selection returns the
 * next Step instead of looping, so a test that needs the redrawn form runs a second pass. That
 * pass inherits the colour in effect, which decides the colour of the title. The screen and
 * settings also last from one pass to the next, so loops reset what they compare.
 */
#include "select_fixture.h"

using console::Colour;
using console::keys::Enter;
using console::keys::Escape;
using console::keys::Up;
using session::Step;

namespace {

class SelectionForm : public SelectTest {
 protected:
  // The base sets the directory and file names in the session and must run first. The three
  // records make 3 the highest RIN, on which the range tests rely.
  void SetUp() override {
    SelectTest::SetUp();
    db.add({.surname = "One", .givenName = "First"});
    db.add({.surname = "Two", .givenName = "Second"});
    db.add({.surname = "Three", .givenName = "Third"});
  }
};

TEST_F(SelectionForm, DrawsTheTitlePromptsAndFieldsInTheirColours) {
  // Without Enter the pass stops inside the RIN field. The label takes columns 10 to 42, so the
  // typed digits stand at 43 and 44.
  screen.type("12");
  selectUntilWaiting();
  EXPECT_EQ(screen.text(1, 20, 25), "NOTES TO PRINT or TRANFER");
  EXPECT_TRUE(allNormal(1, 20, 25));
  EXPECT_EQ(screen.rowTrimmed(3), "         1> RIN if known, else [ENTER]  : 12");
  EXPECT_EQ(screen.rowTrimmed(4), "         2> Last NAME if RIN unknown    :");
  EXPECT_EQ(screen.rowTrimmed(5), "         3> First NAME                  :");
  EXPECT_TRUE(allNormal(3, 10, 33));
  EXPECT_TRUE(allNormal(4, 10, 33));
  EXPECT_TRUE(allNormal(5, 10, 33));
  EXPECT_TRUE(allBright(3, 43, 2));
}

TEST_F(SelectionForm, TitleTakesTheColourInEffect) {
  screen.setColour(Colour::Bright);
  selectUntilWaiting();
  EXPECT_TRUE(allBright(1, 20, 25));
  EXPECT_TRUE(allNormal(3, 10, 33));
}

// An empty RIN leads on to the names. The first name is left without Enter, so the form is still
// there to compare and no search has begun.
TEST_F(SelectionForm, NameFieldsAreReadInTurnAtColumn43) {
  screen.press(Enter);
  screen.typeLine("smith");
  screen.type("jo");
  selectUntilWaiting();
  EXPECT_EQ(screen.text(4, 43, 6), "smith ");
  EXPECT_EQ(screen.text(5, 43, 3), "jo ");
  EXPECT_TRUE(allBright(4, 43, 5));
  EXPECT_TRUE(allBright(5, 43, 2));
}

TEST_F(SelectionForm, EmptyFormAsksAgainInBrightAndIgnoresOtherKeys) {
  // The first two Enters leave the RIN and last name empty. The keys after them reach the message,
  // which takes only R or Q.
  screen.press({Enter, Enter, Enter, Escape, Up, "x", "s", "y"});
  // No database is needed for this.
  EXPECT_THROW(selection::selectIndividual(s), console::ScriptExhausted);
  EXPECT_EQ(screen.text(7, 16, 40), "You must enter either a RIN or LAST name");
  EXPECT_EQ(screen.text(9, 22, 28), "Press <R>e-enter, or <Q>uit ");
  EXPECT_TRUE(allBright(7, 16, 40));
  EXPECT_TRUE(allBright(9, 22, 28));
  EXPECT_EQ(screen.rowTrimmed(5), "         3> First NAME                  :");  // not asked
}

TEST_F(SelectionForm, EmptyFormReentryRedrawsTheFormWithABrightTitle) {
  for (const char* key : {"r", "R"}) {
    screen.press({Enter, Enter, key});
    EXPECT_EQ(selection::selectIndividual(s), Step::SelectIndividual);
    EXPECT_FALSE(s.settings.quitRequested);
    // The colour left by the bright message is still in effect at this second pass, hence the
    // bright title.
    selectUntilWaiting();
    EXPECT_EQ(screen.rowTrimmed(7), "");
    EXPECT_TRUE(allBright(1, 20, 25));
    EXPECT_TRUE(allNormal(3, 10, 33));
    // Without this the second turn could owe its bright title to the first.
    screen.setColour(Colour::Normal);
  }
}

// Quitting from the empty form finishes with FinishTitled, whereas Q at the search-again prompt
// gives FinishUntitled.
TEST_F(SelectionForm, EmptyFormQuitFinishesWithTheTitle) {
  for (const char* key : {"q", "Q"}) {
    s.settings.quitRequested = false;
    screen.press({Enter, Enter, key});
    EXPECT_EQ(selection::selectIndividual(s), Step::FinishTitled);
    EXPECT_TRUE(s.settings.quitRequested);
  }
}

// The range is checked before any rounding: 3.4 is refused although it is nearest to 3. Blanks
// alone count as a typed RIN, not as an empty field. In `2 5` the blank does not end the number,
// or 2 would be accepted.
TEST_F(SelectionForm, RinsOutsideOneToHighestRinShowTheOutOfRangeScreen) {
  for (const char* typed : {"   ", "0", "-1", "abc", "4", "3.4", "0.5", "2 5"}) {
    screen.clear();
    screen.typeLine(typed);
    selectUntilWaiting();
    EXPECT_EQ(screen.rowTrimmed(4), "              ***  RIN out of range, Press any key to continue  ***") << typed;
    EXPECT_EQ(screen.rowTrimmed(5), "                        RIN must be between 1 and  3") << typed;
    EXPECT_EQ(screen.rowTrimmed(1), "") << typed;
    EXPECT_EQ(s.settings.lastRin, 3);
    EXPECT_EQ(screen.tones(), 0) << "no candidate is shown for " << typed;
  }
}

TEST_F(SelectionForm, OutOfRangeScreenColours) {
  screen.typeLine("9");
  selectUntilWaiting();
  EXPECT_TRUE(allNormal(4, 15, 53));
  // The number keeps a blank on both sides, so it takes three bright columns from 51, and two
  // blanks stand between `and` and the 3.
  EXPECT_TRUE(allNormal(5, 24, 21));  // " RIN must be between "
  EXPECT_TRUE(allBright(5, 45, 2));   // "1 "
  EXPECT_TRUE(allNormal(5, 47, 4));   // "and "
  EXPECT_TRUE(allBright(5, 51, 3));   // " 3 "
  EXPECT_EQ(screen.colour(), Colour::Normal);
}

TEST_F(SelectionForm, AnyKeyAfterOutOfRangeRedrawsTheFormFromScratch) {
  screen.setColour(Colour::Bright);
  // Up answers the message, so an extended key counts as any key here, unlike at the lettered
  // prompts.
  screen.press({"0", Enter, Up});
  EXPECT_EQ(select(), Step::SelectIndividual);
  EXPECT_EQ(screen.rowTrimmed(4), "");
  EXPECT_EQ(files.openCount(), 0u);
  selectUntilWaiting();
  EXPECT_EQ(s.settings.currentRin, 0);
  EXPECT_TRUE(allNormal(1, 20, 25));
}

TEST_F(SelectionForm, EmptyDatabaseRefusesEveryRinWithRangeEndingInZero) {
  // Three records are still stored, but the empty text reads as 0. The range thus comes from the
  // stored highest RIN and not from a count of records.
  db.setHighestRinText("");
  screen.typeLine("1");
  selectUntilWaiting();
  EXPECT_EQ(screen.rowTrimmed(5), "                        RIN must be between 1 and  0");
  EXPECT_TRUE(allBright(5, 51, 3));
}

// The typed value is kept and shown unrounded; only the record is a whole number. A half goes to
// the odd RIN here, 1.5 to 1 and 2.5 to 3, which fits half-to-even rounding of a number one away
// from the RIN, as 0.5 to 0 and 1.5 to 2.
TEST_F(SelectionForm, TypedRinSelectsItsRecordRoundingHalfToEven) {
  struct Case {
    const char* typed;
    double rin;
    const char* shown;  // from column 10
    const char* name;   // from column 25
  } cases[] = {
      {"3", 3, "RIN  3 ", "THREE, Third "},    {" 2 ", 2, "RIN  2 ", "TWO, Second "},
      {"2abc", 2, "RIN  2 ", "TWO, Second "},  {"1.5", 1.5, "RIN  1.5 ", "ONE, First "},
      {"2.5", 2.5, "RIN  2.5 ", "THREE, Third "}, {"1.4", 1.4, "RIN  1.4 ", "ONE, First "},
  };
  for (const Case& c : cases) {
    screen.typeLine(c.typed);
    selectUntilWaiting();
    EXPECT_EQ(s.settings.currentRin, c.rin) << c.typed;
    // The 15 columns reach up to the name at column 25, so digits left from an earlier turn would
    // show.
    EXPECT_EQ(screen.text(4, 10, 15), std::string(c.shown) + std::string(15 - std::string(c.shown).size(), ' '))
        << c.typed;
    EXPECT_EQ(screen.text(4, 25, std::string(c.name).size()), c.name) << c.typed;
  }
}

TEST_F(SelectionForm, AcceptedTypedRinGoesToTheAppendWithoutAskingNames) {
  screen.typeLine("3");
  screen.press("Y");
  EXPECT_EQ(select(), Step::Append);
  EXPECT_EQ(s.settings.currentRin, 3);
  EXPECT_EQ(s.settings.lastRin, 3);
  // No key is left and none was lacking, so the name fields were not asked for.
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(SelectionForm, RejectedTypedRinShowsTheSearchAgainPromptUnderTheCandidate) {
  // After the rejection only S or Q counts. C is ignored too, as a typed RIN has no further
  // candidates to continue with.
  screen.typeLine("2");
  screen.press({"n", Enter, Escape, Up, "c", "y", "n"});
  selectUntilWaiting();
  EXPECT_EQ(screen.text(4, 25, 12), "TWO, Second ");
  EXPECT_EQ(screen.text(10, 16, 33), "Is this the individual you want [");
  EXPECT_EQ(screen.rowTrimmed(14), "                   Press <S>earch again or <Q>uit.");
  EXPECT_TRUE(allNormal(14, 20, 31));
  EXPECT_EQ(screen.rowTrimmed(12), "");  // no not-found line
  EXPECT_EQ(screen.tones(), 1);
}

TEST_F(SelectionForm, SearchAgainPromptAfterATypedRin) {
  struct Case {
    const char* key;
    Step next;
    bool quit;
  } cases[] = {{"s", Step::SelectIndividual, false}, {"S", Step::SelectIndividual, false},
               {"q", Step::FinishUntitled, true}, {"Q", Step::FinishUntitled, true}};
  for (const Case& c : cases) {
    s.settings.quitRequested = false;
    screen.typeLine("1");
    screen.press({"N", c.key});
    EXPECT_EQ(select(), c.next) << c.key;
    EXPECT_EQ(s.settings.quitRequested, c.quit) << c.key;
    EXPECT_EQ(files.openCount(), 0u);
  }
}

// The database is not written here, so the pass is called directly. The failure must reach the
// caller with no file left open.
TEST_F(SelectionForm, MissingIndividualFileFailsOutOfTheStep) {
  screen.typeLine("1");
  EXPECT_THROW(selection::selectIndividual(s), dos::Failure);
  EXPECT_EQ(files.openCount(), 0u);
}

}  // namespace
