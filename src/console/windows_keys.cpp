#include "console/windows_keys.h"

#include <algorithm>
#include <optional>

#include "console/typed_key.h"

namespace console {

namespace {

std::optional<Key> keyWithoutCharacter(WORD virtualKey) {
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return keys::function(virtualKey - VK_F1 + 1);
  switch (virtualKey) {
    case VK_UP: return keys::Up;
    case VK_DOWN: return keys::Down;
    case VK_LEFT: return keys::Left;
    case VK_RIGHT: return keys::Right;
    case VK_HOME: return keys::Home;
    case VK_END: return keys::End;
    case VK_PRIOR: return keys::PageUp;
    case VK_NEXT: return keys::PageDown;
    case VK_INSERT: return keys::Insert;
    case VK_DELETE: return keys::Delete;
    default: return std::nullopt;
  }
}

// Alt without Ctrl: Ctrl and Alt together are AltGr on many keyboards, which
// types characters such as \ and @.
bool altAlone(DWORD state) {
  return (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
}

// A key of the number pad: its digits, or with Num Lock off the cursor keys
// it doubles as, which Windows tells from the grey ones by the enhanced flag.
bool numberPadKey(const KEY_EVENT_RECORD& event) {
  const WORD key = event.wVirtualKeyCode;
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return true;
  if (event.dwControlKeyState & ENHANCED_KEY) return false;
  switch (key) {
    case VK_INSERT: case VK_END: case VK_DOWN: case VK_NEXT: case VK_LEFT:
    case VK_CLEAR: case VK_RIGHT: case VK_HOME: case VK_UP: case VK_PRIOR:
      return true;
    default:
      return false;
  }
}

std::vector<Key> keysOfCharacter(char32_t character) {
  if (character >= 0xD800 && character <= 0xDFFF) return {};  // half of a character no DOS key has
  return keysFromCharacter(character);
}

// The keys one press or release types once.
std::vector<Key> keysOf(const KEY_EVENT_RECORD& event) {
  const char32_t character = event.uChar.UnicodeChar;
  if (!event.bKeyDown) {
    if (event.wVirtualKeyCode == VK_MENU && character != 0) return keysOfCharacter(character);
    return {};
  }
  if (altAlone(event.dwControlKeyState)) {
    // Alt with a letter, a digit or a sign gives no character, as on DOS
    // (Enter, Backspace, Tab and Escape keep theirs); the number pad's keys
    // under Alt are making a character, which comes when Alt is let go.
    if (character >= ' ' && character != 127) return {};
    if (numberPadKey(event)) return {};
  }
  if (character != 0) return keysOfCharacter(character);
  if (std::optional<Key> key = keyWithoutCharacter(event.wVirtualKeyCode)) return {*key};
  return {};
}

}  // namespace

std::vector<Key> keysFromKeyEvent(const KEY_EVENT_RECORD& event) {
  const std::vector<Key> once = keysOf(event);
  // A key held down may come as one event with a count; a count of 0 is one.
  const WORD times = event.bKeyDown ? std::max<WORD>(event.wRepeatCount, 1) : 1;
  std::vector<Key> typed;
  for (WORD time = 0; time < times && !once.empty(); ++time) typed.insert(typed.end(), once.begin(), once.end());
  return typed;
}

}  // namespace console
