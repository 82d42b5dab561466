#include "text/plain_forms.h"

#include <algorithm>
#include <array>
#include <memory>

#include "console/cp437.h"

namespace text {

namespace {

// The byte a character has in code page 437 when a note pad keeps it so:
// 0x80 to 0xFE (0xFF is the no-break space, stored as a blank). A Greek
// letter is transliterated with the rest of its word instead, so that a name
// is spelled in one alphabet.
std::optional<unsigned char> keptByte(char32_t character) {
  if (character < 0xA0 || (character >= 0x0370 && character <= 0x03FF)) return std::nullopt;
  std::optional<unsigned char> byte = console::cp437::fromUnicode(character);
  if (!byte || *byte < 0x80 || *byte == 0xFF) return std::nullopt;
  return byte;
}

// Each byte 0x80-0xFF as a one-character string, for the kept letters.
constexpr std::array<char, 128> kHighBytes = [] {
  std::array<char, 128> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x80 + i);
  return bytes;
}();

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

StoredForm lookedUpStoredForm(char32_t character, Letters letters) {
  if (character == '\t') return {Treatment::Tab, {}};
  if (isStoredAsItStands(character)) return {Treatment::AsItStands, {}};
  if (character < 0x20 || (character >= 0x80 && character < 0xA0)) return {Treatment::LeftOut, {}};
  if (letters == Letters::CodePage437)
    if (std::optional<unsigned char> byte = keptByte(character))
      return {Treatment::Kept, std::string_view(&kHighBytes[*byte - 0x80u], 1)};
  if (auto plain = plainForm(character)) return {Treatment::PlainForm, *plain};
  return {Treatment::LeftOut, {}};
}

LetterCase lookedUpLetterCase(char32_t character);

// The characters of the Latin, Greek, Cyrillic, punctuation and box-drawing
// blocks, where nearly every character of a real text lies, answered from a
// table made once from the lookups above, whatever forms they give.
constexpr char32_t kDirect = 0x2580;

struct DirectEntry {
  StoredForm kept, plain;  // with the letters of code page 437, and in plain ASCII
  LetterCase letter;
};

const DirectEntry* directTable() {
  static const std::unique_ptr<DirectEntry[]> table = [] {
    auto entries = std::make_unique<DirectEntry[]>(kDirect);
    for (char32_t c = 0; c < kDirect; ++c)
      entries[c] = {lookedUpStoredForm(c, Letters::CodePage437), lookedUpStoredForm(c, Letters::PlainAscii),
                    lookedUpLetterCase(c)};
    return entries;
  }();
  return table.get();
}

}  // namespace

StoredForm storedFormOf(char32_t character, Letters letters) {
  if (character >= kDirect) return lookedUpStoredForm(character, letters);
  const DirectEntry& entry = directTable()[character];
  return letters == Letters::CodePage437 ? entry.kept : entry.plain;
}

LetterCase letterCaseOf(char32_t character) {
  if (character < kDirect) return directTable()[character].letter;
  return lookedUpLetterCase(character);
}

bool isCapitalOfSeveralLetters(const StoredForm& form) {
  return form.treatment == Treatment::PlainForm && form.plain.size() > 1 && form.plain[0] >= 'A' &&
         form.plain[0] <= 'Z' && std::any_of(form.plain.begin() + 1, form.plain.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool spelledInCapitals(char32_t before, char32_t after) {
  LetterCase next = letterCaseOf(after);
  return next == LetterCase::Upper || (next == LetterCase::NotALetter && letterCaseOf(before) == LetterCase::Upper);
}

namespace {

LetterCase lookedUpLetterCase(char32_t character) {
  if (character < 0x80) {
    char c = static_cast<char>(character);
    if (!isAsciiLetter(c)) return LetterCase::NotALetter;
    return c <= 'Z' ? LetterCase::Upper : LetterCase::Lower;
  }
  if (character == 0x00B5) return LetterCase::NotALetter;  // the micro sign, a Greek letter at heart
  std::optional<std::string_view> plain = plainForm(character);
  if (!plain || plain->empty() || !std::all_of(plain->begin(), plain->end(), isAsciiLetter))
    return LetterCase::NotALetter;
  return plain->front() <= 'Z' ? LetterCase::Upper : LetterCase::Lower;
}

}  // namespace

}  // namespace text
