/*
 * Drives the opening, terminated and finish screens through the ScreenTest fixture and checks both
 * the step each returns and what is left on the display. A test queues a key with press before it
 * calls a screen that waits for one, then reads back text and colour by row, 1-based column and
 * length. The returned Step is what decides where the session goes next.
 */
#include "console/screen.h"
#include "screen_test.h"

using console::keys::Enter;
using session::Step;

TEST_F(ScreenTest, OpeningScreenShowsTheWarningInNormalWhite) {
  screen.press("x");
  EXPECT_EQ(session::OpeningScreen(s), Step::Terminated);
  EXPECT_EQ(screen.text(1, 29, 10), "NOTEIN.EXE");
  EXPECT_EQ(screen.text(2, 21, 24), "Version 2.8, 05 May 1994");
  EXPECT_EQ(screen.text(3, 20, 28), "A LEAFLINE Importing Utility");
  EXPECT_EQ(screen.rowTrimmed(16), "         Do not use this program to enter notes if NTVFY.EXE");
  EXPECT_EQ(screen.text(20, 10, 20), "use of this program.");
  EXPECT_EQ(screen.rowTrimmed(23), "              Press <C>ontinue, any other key aborts.");
  // Fourteen blanks come before "Press <C>", so column 22 is the C itself, the key to press.
  EXPECT_TRUE(screen.bright(23, 22));
  EXPECT_TRUE(screen.allColour(1, 1, 80, console::Colour::Normal));
}

TEST_F(ScreenTest, OnlyCContinuesFromTheOpeningScreen) {
  for (const console::Key& key : {console::Key("c"), console::Key("C")}) {
    screen.press(key);
    EXPECT_EQ(session::OpeningScreen(s), Step::SetupRestart);
  }
  // Enter counts as "any other key" here: it aborts, so there is no default answer that continues.
  for (const console::Key& key : {Enter, console::keys::Escape, console::keys::Up, console::Key("q")}) {
    screen.press(key);
    EXPECT_EQ(session::OpeningScreen(s), Step::Terminated);
  }
}

TEST_F(ScreenTest, TerminatedScreen) {
  EXPECT_EQ(session::TerminatedScreen(s), Step::End);
  EXPECT_EQ(screen.text(2, 34, 14), "* TERMINATED *");
  EXPECT_TRUE(screen.allColour(2, 34, 14, console::Colour::Bright));
  EXPECT_EQ(screen.text(5, 11, 59), "You have just used NOTEIN.EXE but have not entered any text");
  EXPECT_EQ(screen.text(6, 27, 26), "files into your PAF notes.");
  EXPECT_TRUE(screen.allColour(5, 11, 59, console::Colour::Normal));
}

// Three outcomes depend on the key: n ends, y goes back to the carry-over menu, and Enter, which
// is neither, gives Terminated. The screen is cleared after N but still readable after Enter,
// which is why the layout is checked at that point.
TEST_F(ScreenTest, FinishStepAsksToAddAnotherFile) {
  screen.press("n");
  EXPECT_EQ(session::FinishStep(s, Step::FinishTitled), Step::End);
  screen.press("N");
  session::FinishStep(s, Step::FinishTitled);
  EXPECT_EQ(screen.rowTrimmed(2), "");  // cleared after N
  screen.press(Enter);
  EXPECT_EQ(session::FinishStep(s, Step::FinishTitled), Step::Terminated);
  EXPECT_EQ(screen.text(2, 32, 14), "** FINISHED **");
  EXPECT_TRUE(screen.allColour(2, 32, 14, console::Colour::Bright));
  EXPECT_EQ(screen.text(5, 11, 56), "You have just added an ASCII Text file to your PAF notes");
  EXPECT_EQ(screen.text(6, 30, 16), "using NOTEIN.EXE");
  EXPECT_EQ(screen.text(8, 20, 43), "Would you like to add another file [Y/N] ? ");
  EXPECT_TRUE(screen.bright(8, 56));
  // The 43-character prompt starts at column 20 and ends with a blank, so the cursor waits at 20 +
  // 43 = 63.
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{8, 63}));
  screen.press("y");
  EXPECT_EQ(session::FinishStep(s, Step::FinishTitled), Step::CarryOverMenu);
}

// With a quit requested the title is still drawn, but the step returns Terminated without a key
// having been queued.
TEST_F(ScreenTest, FinishStepAfterAQuitEndsTerminated) {
  s.settings.quitRequested = true;
  EXPECT_EQ(session::FinishStep(s, Step::FinishTitled), Step::Terminated);
  EXPECT_EQ(screen.text(2, 32, 14), "** FINISHED **");
}
