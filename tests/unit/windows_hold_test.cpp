// Whether the console's window closes with the program, so that its last
// screen must wait for a key.
#include "console/windows_hold.h"

#include <gtest/gtest.h>

using console::windows_hold::answersTheWait;
using console::windows_hold::ConsoleFacts;
using console::windows_hold::windowClosesWithProgram;

// In these rows the window closes only when the first fact is 1 and the two flags are not both
// set: {1, true, false} gives true, {1, true, true} gives false, and a count of 0, 2 or 3 gives
// false.
TEST(WindowsHold, OnlyAConsoleOfTheProgramAloneClosesWithIt) {
  struct Case {
    ConsoleFacts facts;
    bool closes;
    // Printed when the row fails, to tell which case broke.
    const char* how;
  };
  const Case kCases[] = {
      {{1, false, false}, true, "double-clicked: the window is the program's alone"},
      {{1, false, true}, true, "alone in a window not shown (a terminal's own window)"},
      {{2, false, false}, false, "started from a command prompt, which stays"},
      {{3, false, false}, false, "started from a script run in a command prompt"},
      {{0, false, false}, false, "no console at all"},
      {{1, true, true}, false, "under wine on the Unix terminal it was started from"},
      {{1, true, false}, true, "under wine in a console of its own"},
      {{2, true, true}, false, "under wine from its command prompt"},
  };
  for (const Case& c : kCases) EXPECT_EQ(windowClosesWithProgram(c.facts), c.closes) << c.how;
}

namespace {

// Event is a union, so EventType must be KEY_EVENT for its KeyEvent part to be the valid one;
// fields not set here stay zero.
INPUT_RECORD keyEvent(bool down, WORD virtualKey, wchar_t character) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  return record;
}

}  // namespace

TEST(WindowsHold, AnyKeyPressedClosesTheWindowButNotAModifierOrARelease) {
  // The character is passed as 0 because keys such as F1 and the arrows type none, so the virtual
  // key alone must suffice.
  for (WORD key : {WORD('N'), WORD(VK_RETURN), WORD(VK_ESCAPE), WORD(VK_SPACE), WORD(VK_F1), WORD(VK_UP)})
    EXPECT_TRUE(answersTheWait(keyEvent(true, key, 0))) << key;
  EXPECT_FALSE(answersTheWait(keyEvent(false, 'N', L'n')));  // the key that ended the program, let go
  for (WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_NUMLOCK, VK_LWIN})
    EXPECT_FALSE(answersTheWait(keyEvent(true, modifier, 0))) << modifier;
  // A console's input queue also carries events that are no keys, and resizing the window must not
  // end the wait.
  INPUT_RECORD resized{};
  resized.EventType = WINDOW_BUFFER_SIZE_EVENT;
  EXPECT_FALSE(answersTheWait(resized));
}
