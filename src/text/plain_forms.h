#pragma once
// What each character of a text becomes in a note pad, whose stored text is
// in code page 437, the database's own character set: printable ASCII as it
// stands, a character code page 437 has as its byte there (ü as 0x81, as the
// names hold it), other characters in their nearest plain form (ø as o, Ł as
// L, “ as ", the em dash as --, Иванов as Ivanov), a tab as blanks, and
// characters without a plain form left out. For a user whose other programs
// expect plain ASCII, every character above 0x7F can take its plain form
// instead (ü as u). The plain forms are generated (scripts/gen-tables).
#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/plain_form.h"

namespace text {

// Which letters a note pad keeps: those of code page 437, or none above 0x7F.
enum class Letters { CodePage437, PlainAscii };

enum class Treatment {
  AsItStands,  // 0x20 to 0x7F
  Kept,        // stored as its code page 437 byte, in `plain`
  PlainForm,   // stored as `plain`, which may be empty for an invisible character
  Tab,         // blanks up to the next multiple of 8 stored characters
  LeftOut,     // control characters and characters without a plain form
};

struct StoredForm {
  Treatment treatment;
  std::string_view plain;  // for Kept and PlainForm
};

// The one rule for the characters a note pad stores as they stand; every
// reader's fast path for plain text goes by it.
constexpr bool isStoredAsItStands(char32_t character) { return character >= 0x20 && character <= 0x7F; }

// How `character` (not a line end) is stored.
StoredForm storedFormOf(char32_t character, Letters letters);

// The plain form of a character above 0x7F; none when it has no plain form.
using console::plainForm;

// A letter as the plain forms tell it: a letter whose plain form is made of
// ASCII letters, upper case when that form begins with a capital.
enum class LetterCase { NotALetter, Lower, Upper };
LetterCase letterCaseOf(char32_t character);

// A capital whose plain form is a capital and small letters (Ж as Zh, Θ as
// Th) is spelled as a name begins, except inside a word of capitals (ЖУКОВ
// as ZHUKOV): when the character after it is a capital, or, at the end of a
// word, the one before it is.
bool isCapitalOfSeveralLetters(const StoredForm& form);
bool spelledInCapitals(char32_t before, char32_t after);

// A letter written with its accent apart is the letter written whole.
using console::cp437::composedLetter;
using console::cp437::isCombiningMark;

// Blanks that a tab at stored column `column` (from 0) becomes.
inline std::size_t tabWidth(std::size_t column) { return 8 - column % 8; }

}  // namespace text
