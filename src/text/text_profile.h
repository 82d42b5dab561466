#pragma once
// The one look at a whole text before anything is written: which character
// set it is in (or that it is no text), whether one of its first ten lines is
// long, and what will not be stored as it stands.
//
// The character set: a byte-order mark names UTF-16 (little or big endian)
// or UTF-8. Without one, a NUL byte before the end of the text means it is no
// text; a text that is UTF-8 throughout, or but for a few bytes (which are
// read as Windows-1252), is UTF-8 (plain ASCII is), unless it holds
// characters no UTF-8 text does (an NKo letter stuck to a Latin one: ß and
// the ellipsis of Windows-1252); any other is one of the
// single-byte sets, chosen as code_page_choice.h says. The text ends at its
// first Ctrl-Z.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/character_set.h"
#include "text/text_bytes.h"

namespace text {

struct TextProfile {
  std::optional<CharacterSet> characterSet;  // none: not a text
  bool marked = false;                        // a byte-order mark named the set
  // A line holds more than 80 characters (a tab counts one).
  bool longLine = false;
  // Characters other than 0x20-0x7F and the line ends: tabs, control
  // characters, and everything above 0x7F.
  std::uint64_t otherCharacters = 0;

  bool operator==(const TextProfile&) const = default;
  // Every character is stored as it stands: nothing to tell the user.
  bool storedAsItStands() const { return otherCharacters == 0; }
};

// A text as its survey looked at it: its name as the session gives it, which
// text it was, and what the look found (what the survey's questions are about).
struct SurveyedText {
  std::string textFile;
  TextIdentity identity;
  TextProfile profile;
};

// Reads the text to its end (or to the NUL that shows it is no text).
TextProfile profileText(TextBytes& bytes);
TextProfile profileText(std::string_view bytes);

}  // namespace text
