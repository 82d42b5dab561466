// Win32 console key events as DOS keys.
#include "console/windows_keys.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace keys = console::keys;
using console::Key;
using console::keysFromKeyEvent;

namespace {

KEY_EVENT_RECORD pressed(WORD virtualKey, wchar_t character = 0, DWORD state = 0, WORD repeats = 1) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = TRUE;
  event.wRepeatCount = repeats;
  event.wVirtualKeyCode = virtualKey;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = state;
  return event;
}

KEY_EVENT_RECORD released(WORD virtualKey, wchar_t character = 0, DWORD state = 0) {
  KEY_EVENT_RECORD event = pressed(virtualKey, character, state);
  event.bKeyDown = FALSE;
  return event;
}

// The keys a run of events types, in order.
std::vector<Key> typed(const std::vector<KEY_EVENT_RECORD>& events) {
  std::vector<Key> all;
  for (const KEY_EVENT_RECORD& event : events) {
    std::vector<Key> some = keysFromKeyEvent(event);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

// What Windows delivers for Alt held while number pad digits are typed: Alt
// down, each digit down and up with Alt, Alt up carrying the character. With
// Num Lock off the digits come as the pad's cursor keys.
std::vector<KEY_EVENT_RECORD> altNumberPad(const std::vector<WORD>& digits, wchar_t character) {
  std::vector<KEY_EVENT_RECORD> events{pressed(VK_MENU, 0, LEFT_ALT_PRESSED)};
  for (WORD digit : digits) {
    events.push_back(pressed(digit, 0, LEFT_ALT_PRESSED));
    events.push_back(released(digit, 0, LEFT_ALT_PRESSED));
  }
  events.push_back(released(VK_MENU, character));
  return events;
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
  for (const Case& c : kCases) {
    EXPECT_EQ(keysFromKeyEvent(pressed(c.virtualKey)), std::vector<Key>{c.key}) << c.virtualKey;
    // The grey cursor keys and the function keys are the same keys with Alt.
    EXPECT_EQ(keysFromKeyEvent(pressed(c.virtualKey, 0, LEFT_ALT_PRESSED | ENHANCED_KEY)), std::vector<Key>{c.key})
        << c.virtualKey;
  }
}

TEST(WindowsKeys, TypedCharactersBecomeCodePage437Bytes) {
  struct Case {
    KEY_EVENT_RECORD event;
    Key key;
  };
  const Case kCases[] = {
      {pressed('A', L'a'), "a"},
      {pressed(VK_RETURN, L'\r'), keys::Enter},
      {pressed(VK_BACK, L'\b'), keys::Backspace},
      {pressed(VK_ESCAPE, 27), keys::Escape},
      {pressed('C', 3, LEFT_CTRL_PRESSED), "\x03"},  // Ctrl-C is an ordinary key
      {pressed(0, L'\u00e9'), "\x82"},
      {pressed(VK_PACKET, L'\u00fc'), "\x81"},  // a character no key has, sent as itself
      // AltGr is Ctrl and Alt together: it types characters such as \ and @.
      {pressed(VK_OEM_4, L'\\', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), "\\"},
      {pressed('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), "@"},
      // Enter, Backspace and Escape keep their meaning with Alt.
      {pressed(VK_RETURN, L'\r', LEFT_ALT_PRESSED), keys::Enter},
      {pressed(VK_ESCAPE, 27, LEFT_ALT_PRESSED), keys::Escape},
      {pressed(VK_NUMPAD5, L'5'), "5"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(keysFromKeyEvent(c.event), std::vector<Key>{c.key}) << c.event.wVirtualKeyCode << " " << c.key;
}

TEST(WindowsKeys, ReleasesModifiersAndMissingCharactersAreNone) {
  EXPECT_TRUE(keysFromKeyEvent(released(VK_UP)).empty());
  EXPECT_TRUE(keysFromKeyEvent(released('A', L'a')).empty());
  EXPECT_TRUE(keysFromKeyEvent(released(VK_RETURN, L'\r')).empty());
  EXPECT_TRUE(keysFromKeyEvent(released(VK_MENU)).empty());  // Alt let go alone
  for (WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_NUMLOCK})
    EXPECT_TRUE(keysFromKeyEvent(pressed(modifier)).empty());
  EXPECT_TRUE(keysFromKeyEvent(pressed(0, L'\u4e2d')).empty());  // neither in code page 437 nor with a plain form
  EXPECT_TRUE(keysFromKeyEvent(pressed(0, 0xD83D)).empty());     // half of a character outside the BMP
  EXPECT_TRUE(keysFromKeyEvent(released(VK_MENU, 0xD83D)).empty());
}

// Alt with a letter typed no character on DOS and gives none here: Alt+C is
// not C. So with a digit or a sign, either Alt and either case.
TEST(WindowsKeys, AltWithACharacterKeyGivesNothing) {
  struct Case {
    WORD virtualKey;
    wchar_t character;
    DWORD state;
  };
  const Case kCases[] = {
      {'C', L'c', LEFT_ALT_PRESSED},  {'C', L'C', LEFT_ALT_PRESSED | SHIFT_PRESSED}, {'X', L'x', RIGHT_ALT_PRESSED},
      {'1', L'1', LEFT_ALT_PRESSED},  {VK_OEM_MINUS, L'-', LEFT_ALT_PRESSED},        {VK_SPACE, L' ', LEFT_ALT_PRESSED},
      {'E', L'\u00e9', LEFT_ALT_PRESSED | CAPSLOCK_ON},
  };
  for (const Case& c : kCases) {
    EXPECT_TRUE(keysFromKeyEvent(pressed(c.virtualKey, c.character, c.state)).empty()) << c.virtualKey;
    EXPECT_TRUE(typed({pressed(VK_MENU, 0, c.state), pressed(c.virtualKey, c.character, c.state),
                       released(c.virtualKey, c.character, c.state), released(VK_MENU)})
                    .empty())
        << c.virtualKey;
  }
}

// Alt+0233 (the Windows code page) and Alt+130 (the DOS one) both give é,
// with Num Lock on or off; the digits themselves type nothing.
TEST(WindowsKeys, AltWithTheNumberPadTypesTheCharacterWhenAltIsLetGo) {
  const std::vector<Key> e{"\x82"};
  EXPECT_EQ(typed(altNumberPad({VK_NUMPAD0, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD3}, L'\u00e9')), e);
  EXPECT_EQ(typed(altNumberPad({VK_NUMPAD1, VK_NUMPAD3, VK_NUMPAD0}, L'\u00e9')), e);
  EXPECT_EQ(typed(altNumberPad({VK_INSERT, VK_DOWN, VK_NEXT, VK_NEXT}, L'\u00e9')), e);
  EXPECT_EQ(typed(altNumberPad({VK_END, VK_NEXT, VK_INSERT}, L'\u00e9')), e);
  EXPECT_EQ(typed(altNumberPad({VK_NUMPAD5, VK_NUMPAD4}, L'6')), std::vector<Key>{"6"});
  EXPECT_EQ(typed(altNumberPad({VK_NUMPAD1, VK_NUMPAD3}, L'\r')), std::vector<Key>{keys::Enter});
  // A character the code page lacks gives its plain form, for a field.
  EXPECT_EQ(typed(altNumberPad({VK_NUMPAD0, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD8}, L'\u20ac')),
            (std::vector<Key>{keys::plainForm('E'), keys::plainForm('U'), keys::plainForm('R')}));
}

// Pasting "Müller" on a keyboard without ü: the console sends the letters it
// has keys for as key presses, and the ü as Alt with the number pad.
TEST(WindowsKeys, PastedLettersNoKeyHasArriveWithAltsRelease) {
  std::vector<KEY_EVENT_RECORD> paste{pressed('M', L'M', SHIFT_PRESSED), released('M', L'M', SHIFT_PRESSED)};
  const std::vector<KEY_EVENT_RECORD> u = altNumberPad({VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD9}, L'\u00fc');
  paste.insert(paste.end(), u.begin(), u.end());
  for (wchar_t letter : std::wstring(L"ller")) {
    const WORD key = static_cast<WORD>(::towupper(letter));
    paste.push_back(pressed(key, letter));
    paste.push_back(released(key, letter));
  }
  EXPECT_EQ(typed(paste), (std::vector<Key>{"M", "\x81", "l", "l", "e", "r"}));
}

// Typing "WAŁĘSA" on a Polish keyboard (AltGr, which is Ctrl and Alt, with L
// and E): the letters code page 437 lacks come as their plain forms, as the
// names are stored, and a held key with a plain form of several letters
// types it whole each time.
TEST(WindowsKeys, LettersTheCodePageLacksTypeTheirPlainForm) {
  const DWORD altGr = LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED | SHIFT_PRESSED;
  std::vector<KEY_EVENT_RECORD> name;
  for (auto [key, letter, state] : std::vector<std::tuple<WORD, wchar_t, DWORD>>{
           {'W', L'W', SHIFT_PRESSED}, {'A', L'A', SHIFT_PRESSED}, {'L', L'\u0141', altGr},
           {'E', L'\u0118', altGr}, {'S', L'S', SHIFT_PRESSED}, {'A', L'A', SHIFT_PRESSED}}) {
    name.push_back(pressed(key, letter, state));
    name.push_back(released(key, letter, state));
  }
  EXPECT_EQ(typed(name), (std::vector<Key>{"W", "A", keys::plainForm('L'), keys::plainForm('E'), "S", "A"}));
  const Key t = keys::plainForm('T'), h = keys::plainForm('H');
  EXPECT_EQ(keysFromKeyEvent(pressed(0, L'\u00de', 0, 2)), (std::vector<Key>{t, h, t, h}));
}

TEST(WindowsKeys, ARepeatCountTypesTheKeyThatManyTimes) {
  EXPECT_EQ(keysFromKeyEvent(pressed('A', L'a', 0, 3)), (std::vector<Key>{"a", "a", "a"}));
  EXPECT_EQ(keysFromKeyEvent(pressed(VK_BACK, L'\b', 0, 2)), (std::vector<Key>{keys::Backspace, keys::Backspace}));
  EXPECT_EQ(keysFromKeyEvent(pressed(VK_LEFT, 0, ENHANCED_KEY, 2)), (std::vector<Key>{keys::Left, keys::Left}));
  EXPECT_EQ(keysFromKeyEvent(pressed('A', L'a', 0, 0)), std::vector<Key>{"a"});  // a count of 0 is one
  EXPECT_TRUE(keysFromKeyEvent(pressed('A', L'a', LEFT_ALT_PRESSED, 3)).empty());
}
