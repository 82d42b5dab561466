#pragma once
// How a text is read: the character set its bytes are in, and which letters
// above 0x7F the note pad keeps.
#include "text/character_set.h"
#include "text/plain_forms.h"

namespace text {

struct TextReading {
  CharacterSet set = CharacterSet::Utf8;
  Letters letters = Letters::CodePage437;
  bool operator==(const TextReading&) const = default;
};

// What the reading did to the characters so far.
struct ReadingTally {
  std::uint64_t characters = 0;  // line ends not counted
  std::uint64_t kept = 0;        // stored as their code page 437 byte
  std::uint64_t plainForms = 0;
  std::uint64_t leftOut = 0;
  std::uint64_t tabs = 0;
};

}  // namespace text
