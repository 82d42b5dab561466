#include "console/windows_keys.h"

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

}  // namespace

std::optional<Key> keyFromKeyEvent(const KEY_EVENT_RECORD& event) {
  if (!event.bKeyDown) return std::nullopt;
  char32_t character = event.uChar.UnicodeChar;
  if (character >= 0xD800 && character <= 0xDFFF) return std::nullopt;  // half of a character no DOS key has
  if (character != 0) return keyFromCharacter(character);
  return keyWithoutCharacter(event.wVirtualKeyCode);
}

}  // namespace console
