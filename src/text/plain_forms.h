#pragma once
// What each character of a text becomes in a note pad, whose stored text holds
// only the characters 0x20 to 0x7F: printable ASCII as it stands, other
// characters in their nearest plain form (é as e, ß as ss, “ as ", the em dash
// as --), a tab as blanks, and characters without a plain form left out.
#include <optional>
#include <string_view>

namespace append {

enum class Treatment {
  AsItStands,  // 0x20 to 0x7F
  PlainForm,   // stored as `plain`, which may be empty for an invisible character
  Tab,         // blanks up to the next multiple of 8 stored characters
  LeftOut,     // control characters and characters without a plain form
};

struct StoredForm {
  Treatment treatment;
  std::string_view plain;  // for PlainForm only
};

// How `character` (not a line end) is stored.
StoredForm storedFormOf(char32_t character);

// The plain form of a character above 0x7F; none when it has no plain form.
std::optional<std::string_view> plainForm(char32_t character);

// A letter as the plain forms tell it: a letter whose plain form is made of
// ASCII letters, upper case when that form begins with a capital.
enum class LetterCase { NotALetter, Lower, Upper };
LetterCase letterCaseOf(char32_t character);

// Blanks that a tab at stored column `column` (from 0) becomes.
inline std::size_t tabWidth(std::size_t column) { return 8 - column % 8; }

}  // namespace append
