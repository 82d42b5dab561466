#include <gtest/gtest.h>

#include <cmath>

#include "console/screen.h"
#include "console/virtual_console.h"

using namespace console;

TEST(NumberText, SignPlaceDigitsTrailingBlank) {
  struct Case {
    double value;
    const char* shown;
  } cases[] = {
      {25, " 25 "}, {0, " 0 "}, {-3, "-3 "}, {100.5, " 100.5 "}, {1234.567, " 1234.567 "},
      {12.345678, " 12.34568 "}, {32767, " 32767 "}, {20000, " 20000 "}, {0.25, " 0.25 "},
      {-0.0, " 0 "}, {999999999999999, " 999999999999999 "}, {-999999999999999, "-999999999999999 "},
      {1e15, " 1000000000000000 "}, {-1e15, "-1000000000000000 "},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.shown) << c.value;
}

// Whole numbers of any size show every digit; numbers past a double show as such.
TEST(NumberText, AnySize) {
  EXPECT_EQ(numberText(1e300).size(), 303u);  // sign place, 301 digits, blank
  EXPECT_EQ(numberText(1e300).substr(0, 17), " 1000000000000000");
  EXPECT_EQ(plainNumberText(-1.7976931348623157e308).size(), 310u);
  EXPECT_EQ(plainNumberText(123456789.5), "123456790");
  EXPECT_EQ(plainNumberText(4.9e-324).substr(0, 5), "0.000");
  EXPECT_EQ(numberText(HUGE_VAL), " inf ");
  EXPECT_EQ(numberText(-HUGE_VAL), "-inf ");
}

TEST(ShowHotKeys, KeyLettersBrightRestNormalAndNormalAfter) {
  VirtualConsole screen;
  screen.setColour(Colour::Bright);
  ShowHotKeys(screen, 12, 26, {"<", "R", ">e-enter or <", "Q", ">uit ?"}, LineEnd::Ends);
  EXPECT_EQ(screen.text(12, 26, 22), "<R>e-enter or <Q>uit ?");
  EXPECT_FALSE(screen.bright(12, 26));
  EXPECT_TRUE(screen.bright(12, 27));
  EXPECT_TRUE(screen.allColour(12, 28, 13, Colour::Normal));
  EXPECT_TRUE(screen.bright(12, 41));
  EXPECT_EQ(screen.colour(), Colour::Normal);
  EXPECT_EQ(screen.cursor(), (FieldSpot{13, 1}));
}

TEST(WaitChoice, IgnoresKeysOutsideTheSetAndExtendedKeys) {
  VirtualConsole screen;
  screen.press({keys::Up, keys::function(1), "x", keys::Enter, "r", "Q"});
  EXPECT_EQ(WaitChoice(screen, "RrQq"), 2);
  EXPECT_EQ(WaitChoice(screen, "RrQq"), 3);
}

TEST(ReadField, EchoesInBrightAndEditsWithBackspace) {
  VirtualConsole screen;
  screen.type("C:\\PAX");
  screen.press({keys::Backspace, keys::Left});
  screen.typeLine("F");
  std::string typed = ReadField(screen, {3, 47});
  EXPECT_EQ(typed, "C:\\PAF");
  EXPECT_EQ(screen.text(3, 47, 7), "C:\\PAF ");
  EXPECT_TRUE(screen.allColour(3, 47, 6, Colour::Bright));
  EXPECT_EQ(screen.colour(), Colour::Bright);
  EXPECT_EQ(screen.cursor(), (FieldSpot{4, 1}));
}

TEST(ReadField, EmptyLineGivesEmptyText) {
  VirtualConsole screen;
  screen.press(keys::Enter);
  EXPECT_EQ(ReadField(screen, {5, 47}), "");
}

TEST(BlankAt, WritesBlanksInCurrentColourEndingTheLine) {
  VirtualConsole screen;
  writeAt(screen, 10, 20, "PAF DATA not found", LineEnd::Ends);
  BlankAt(screen, 10, 20, 40);
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.cursor(), (FieldSpot{11, 1}));
}

TEST(ErrorBeep, SoundsOneTone) {
  VirtualConsole screen;
  ErrorBeep(screen);
  EXPECT_EQ(screen.tones(), 1);
}

// A line that reaches column 80 has already moved the cursor to the next row:
// ending it must not skip a further row.
TEST(EndingTheLine, TextUpToColumn80LeavesTheCursorOnTheNextRow) {
  VirtualConsole screen;
  writeAt(screen, 6, 25, std::string(56, 'x'), LineEnd::Ends);
  EXPECT_EQ(screen.cursor(), (FieldSpot{7, 1}));
  writeAt(screen, 9, 1, std::string(100, 'y'), LineEnd::Ends);  // runs on to row 10
  EXPECT_EQ(screen.cursor(), (FieldSpot{11, 1}));
  writeAt(screen, 12, 5, "", LineEnd::Ends);
  EXPECT_EQ(screen.cursor(), (FieldSpot{13, 1}));
  BlankAt(screen, 14, 1, 80);
  EXPECT_EQ(screen.cursor(), (FieldSpot{15, 1}));
  ShowHotKeys(screen, 16, 41, {std::string(39, 'a'), "B"}, LineEnd::Ends);
  EXPECT_EQ(screen.cursor(), (FieldSpot{17, 1}));
  writeAt(screen, 25, 71, "0123456789", LineEnd::Ends);  // nothing scrolls
  EXPECT_EQ(screen.cursor(), (FieldSpot{25, 1}));
}

// A long entry runs on into the next row, as the DOS line input does, and
// Backspace goes back across the row's end.
TEST(ReadField, ALongEntryRunsOnIntoTheNextRow) {
  VirtualConsole screen;
  screen.type(std::string(34, 'z'));
  screen.typeLine("abcdeX");
  EXPECT_EQ(ReadField(screen, {3, 47}), std::string(34, 'z') + "abcdeX");
  EXPECT_EQ(screen.text(3, 47, 34), std::string(34, 'z'));
  EXPECT_EQ(screen.rowTrimmed(4), "abcdeX");
  EXPECT_TRUE(screen.allColour(4, 1, 6, Colour::Bright));
  EXPECT_EQ(screen.cursor(), (FieldSpot{5, 1}));

  screen.type(std::string(35, 'y'));  // the 35th goes to row 8
  screen.press({keys::Backspace, keys::Backspace});
  screen.typeLine("!");
  EXPECT_EQ(ReadField(screen, {7, 47}), std::string(33, 'y') + "!");
  EXPECT_EQ(screen.rowTrimmed(7), std::string(46, ' ') + std::string(33, 'y') + "!");
  EXPECT_EQ(screen.rowTrimmed(8), "");
  EXPECT_EQ(screen.cursor(), (FieldSpot{8, 1}));  // the last character stands in column 80
}

TEST(ReadField, EntryStopsAtTheEndOfTheScreenAnd255Characters) {
  VirtualConsole screen;
  screen.typeLine(std::string(20, 'e'));
  EXPECT_EQ(ReadField(screen, {25, 71}), std::string(10, 'e'));
  EXPECT_EQ(screen.cursor(), (FieldSpot{25, 1}));
  screen.typeLine(std::string(300, 'f'));
  EXPECT_EQ(ReadField(screen, {3, 1}), std::string(255, 'f'));
  EXPECT_EQ(screen.rowTrimmed(6), std::string(15, 'f'));
  EXPECT_EQ(screen.cursor(), (FieldSpot{7, 1}));
}

// The plain form a letter the code page lacks types (Ł as L, € as EUR) goes
// into a field as its letters, but answers no question: a key awaited alone
// passes over it, as over a letter with no form.
TEST(PlainFormKeys, AFieldTakesThemAQuestionPassesOverThem) {
  VirtualConsole screen;
  screen.press({"W", "A", keys::plainForm('L'), keys::plainForm('E'), "S", "A", keys::Enter});
  EXPECT_EQ(ReadField(screen, {5, 47}), "WALESA");
  EXPECT_EQ(screen.text(5, 47, 6), "WALESA");
  screen.press({keys::plainForm('Y'), keys::plainForm('N'), "x"});
  EXPECT_EQ(WaitKey(screen), "x");
  screen.press({keys::plainForm('Y'), keys::plainForm('N'), "n"});
  EXPECT_EQ(WaitChoice(screen, "YyNn"), 4);
}
