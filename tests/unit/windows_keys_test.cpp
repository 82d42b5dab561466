// Win32 console key events as DOS keys.
#include "console/windows_keys.h"

#include <gtest/gtest.h>

namespace keys = console::keys;
using console::Key;
using console::keyFromKeyEvent;

namespace {

KEY_EVENT_RECORD pressed(WORD virtualKey, wchar_t character = 0, bool down = true) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = down;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = virtualKey;
  event.uChar.UnicodeChar = character;
  return event;
}

}  // namespace

TEST(WindowsKeys, KeysWithoutACharacterArriveAsZeroAndTheDosScanCode) {
  struct Case {
    WORD virtualKey;
    Key key;
  };
  const Case kCases[] = {
      {VK_UP, Key("\0H", 2)},      {VK_DOWN, Key("\0P", 2)},  {VK_LEFT, Key("\0K", 2)},  {VK_RIGHT, Key("\0M", 2)},
      {VK_HOME, Key("\0G", 2)},    {VK_END, Key("\0O", 2)},   {VK_PRIOR, Key("\0I", 2)}, {VK_NEXT, Key("\0Q", 2)},
      {VK_INSERT, Key("\0R", 2)},  {VK_DELETE, Key("\0S", 2)}, {VK_F1, Key("\0;", 2)},   {VK_F10, Key("\0D", 2)},
      {VK_F11, Key("\0\x85", 2)},  {VK_F12, Key("\0\x86", 2)},
  };
  for (const Case& c : kCases) EXPECT_EQ(keyFromKeyEvent(pressed(c.virtualKey)), c.key) << c.virtualKey;
}

TEST(WindowsKeys, TypedCharactersBecomeCodePage437Bytes) {
  EXPECT_EQ(keyFromKeyEvent(pressed('A', L'a')), Key("a"));
  EXPECT_EQ(keyFromKeyEvent(pressed(VK_RETURN, L'\r')), keys::Enter);
  EXPECT_EQ(keyFromKeyEvent(pressed(VK_BACK, L'\b')), keys::Backspace);
  EXPECT_EQ(keyFromKeyEvent(pressed(VK_ESCAPE, 27)), keys::Escape);
  EXPECT_EQ(keyFromKeyEvent(pressed('C', 3)), Key("\x03"));  // Ctrl-C is an ordinary key
  EXPECT_EQ(keyFromKeyEvent(pressed(0, L'\u00e9')), Key("\x82"));
}

TEST(WindowsKeys, ReleasesModifiersAndMissingCharactersAreNone) {
  EXPECT_FALSE(keyFromKeyEvent(pressed(VK_UP, 0, false)));
  EXPECT_FALSE(keyFromKeyEvent(pressed('A', L'a', false)));
  for (WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_NUMLOCK}) EXPECT_FALSE(keyFromKeyEvent(pressed(modifier)));
  EXPECT_FALSE(keyFromKeyEvent(pressed(0, L'\u20ac')));  // the euro sign: not in code page 437
  EXPECT_FALSE(keyFromKeyEvent(pressed(0, 0xD83D)));     // half of a character outside the BMP
}
