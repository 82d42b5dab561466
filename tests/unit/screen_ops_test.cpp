#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.shown) << c.value;
}

TEST(ShowHotKeys, KeyLettersBrightRestNormalAndNormalAfter) {
  VirtualConsole screen;
  screen.setColour(Colour::Bright);
  showHotKeys(screen, 12, 26, {"<", "R", ">e-enter or <", "Q", ">uit ?"}, LineEnd::Ends);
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
  EXPECT_EQ(waitChoice(screen, "RrQq"), 2);
  EXPECT_EQ(waitChoice(screen, "RrQq"), 3);
}

TEST(ReadField, EchoesInBrightAndEditsWithBackspace) {
  VirtualConsole screen;
  screen.type("C:\\PAX");
  screen.press({keys::Backspace, keys::Left});
  screen.typeLine("F");
  std::string typed = readField(screen, {3, 47});
  EXPECT_EQ(typed, "C:\\PAF");
  EXPECT_EQ(screen.text(3, 47, 7), "C:\\PAF ");
  EXPECT_TRUE(screen.allColour(3, 47, 6, Colour::Bright));
  EXPECT_EQ(screen.colour(), Colour::Bright);
  EXPECT_EQ(screen.cursor(), (FieldSpot{4, 1}));
}

TEST(ReadField, EmptyLineGivesEmptyText) {
  VirtualConsole screen;
  screen.press(keys::Enter);
  EXPECT_EQ(readField(screen, {5, 47}), "");
}

TEST(BlankAt, WritesBlanksInCurrentColourEndingTheLine) {
  VirtualConsole screen;
  writeAt(screen, 10, 20, "PAF DATA not found", LineEnd::Ends);
  blankAt(screen, 10, 20, 40);
  EXPECT_EQ(screen.rowTrimmed(10), "");
  EXPECT_EQ(screen.cursor(), (FieldSpot{11, 1}));
}

TEST(ErrorBeep, SoundsOneTone) {
  VirtualConsole screen;
  errorBeep(screen);
  EXPECT_EQ(screen.tones(), 1);
}
