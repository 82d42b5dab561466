#pragma once
// The one look at a whole text before anything is written: which character
// set it is in (or that it is no text), whether one of its first ten lines is
// long, and what will not be stored as it stands.
//
// The character set: a byte-order mark names UTF-16 (little or big endian)
// or UTF-8. Without one, a NUL byte before the end of the text means it is no
// text; a text that is well-formed UTF-8 throughout is UTF-8 (plain ASCII
// is); any other is Windows-1252 or code page 437, chosen as
// code_page_choice.h says. The text ends at its first Ctrl-Z.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/character_set.h"
#include "text/text_bytes.h"

namespace append {

struct TextProfile {
  std::optional<CharacterSet> characterSet;  // none: not a text
  // A line holds more than 80 characters (a tab counts one).
  bool longLine = false;
  std::uint64_t plainForms = 0;  // characters stored in a plain form
  std::uint64_t leftOut = 0;     // control characters and characters without a plain form
  std::uint64_t tabs = 0;
  // Up to three characters stored in a plain form, as the screen shows them:
  // "é as e" in code page 437 bytes; only characters the screen has.
  std::vector<std::string> examples;

  // Every character is stored as it stands: nothing to tell the user.
  bool storedAsItStands() const { return plainForms == 0 && leftOut == 0 && tabs == 0; }
};

// Reads the text to its end (or to the NUL that shows it is no text).
TextProfile profileText(TextBytes& bytes);
TextProfile profileText(std::string_view bytes);

}  // namespace append
