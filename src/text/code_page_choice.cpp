/*
 * Scores competing readings of one text and picks the best. Each reading's characters go into its
 * own WordEvidence, which gathers flags and high letters for the word under way and counts them
 * only when a character that is no letter closes it. finish() has to come before score(), or a
 * word that runs to the end of the text goes uncounted. WindowsPunctuation looks at the raw bytes
 * instead.
 */
#include "text/code_page_choice.h"

#include <algorithm>
#include <string_view>

#include "text/plain_forms.h"

namespace text {

namespace {

constexpr int kFrameRun = 3;

struct Alphabet {
  const char* language;
  std::u32string_view letters;  // above 0x7F, sorted
};

constexpr Alphabet kAlphabets[] = {
#include "text/alphabet_table.inc"
};

bool isBoxDrawing(char32_t c) { return c >= 0x2500 && c <= 0x256C; }
bool isControl(char32_t c) { return c >= 0x80 && c < 0xA0; }

bool inAlphabet(const Alphabet& alphabet, char32_t letter) {
  return std::binary_search(alphabet.letters.begin(), alphabet.letters.end(), letter);
}

}  // namespace

void WordEvidence::tallyLetter(char32_t letter) {
  auto at = std::find_if(letters_.begin(), letters_.end(), [&](const auto& entry) { return entry.first == letter; });
  if (at == letters_.end()) letters_.emplace_back(letter, 1);
  else ++at->second;
}

void WordEvidence::closeWord() {
  // Words wholly in ASCII or wholly above 0x7F add nothing here. "ÉTÉ" has capitals after the
  // first but no small letter, so it earns 1.
  if (hasAscii_ && hasHigh_) {
    score_ += (capitalAfterFirst_ && hasSmall_) ? -1 : 1;
    for (char32_t letter : wordLetters_) tallyLetter(letter);
  }
  wordLetters_.clear();
  hasAscii_ = hasHigh_ = hasLetters_ = hasSmall_ = capitalAfterFirst_ = false;
}

void WordEvidence::addAbove7F(char32_t character) {
  if (isBoxDrawing(character)) {
    // Tested for equality, so a frame of ten characters earns its point once, at the third.
    if (++boxRun_ == kFrameRun) ++score_;
  } else {
    boxRun_ = 0;
  }
  if (isControl(character)) score_ -= 2;
  bool repeated = character == previousHigh_;
  previousHigh_ = character;
  LetterCase letter = letterCaseOf(character);
  if (letter == LetterCase::NotALetter) return endWord();
  if (repeated) --score_;
  hasHigh_ = true;
  // The cap bounds what one endless word holds; letters past it go untallied, though the word
  // still scores.
  if (wordLetters_.size() < 64) wordLetters_.push_back(character);
  if (letter == LetterCase::Lower) hasSmall_ = true;
  if (letter == LetterCase::Upper && hasLetters_) capitalAfterFirst_ = true;
  hasLetters_ = true;
}

void WordEvidence::finish() { endWord(); }

std::int64_t WordEvidence::score() const {
  if (letters_.empty()) return score_;
  // With é counted 3 times and ø once, an alphabet holding only é fits 3 - 1 = 2. Every fit may be
  // negative, hence this start.
  std::int64_t best = INT64_MIN;
  for (const Alphabet& alphabet : kAlphabets) {
    std::int64_t fit = 0;
    for (const auto& [letter, count] : letters_)
      fit += inAlphabet(alphabet, letter) ? static_cast<std::int64_t>(count) : -static_cast<std::int64_t>(count);
    best = std::max(best, fit);
  }
  return score_ + best;
}

namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// „ … ‹ ‘ “ ” ›: never inside a word.
bool isQuoteOrEllipsis(unsigned char c) {
  return c == 0x84 || c == 0x85 || c == 0x8B || c == 0x91 || c == 0x93 || c == 0x94 || c == 0x9B;
}
// ’ • – — may stand inside a word ("don’t", "knew—a").
bool isInWordPunctuation(unsigned char c) { return c == 0x92 || c == 0x95 || c == 0x96 || c == 0x97; }

}  // namespace

void WindowsPunctuation::add(std::string_view bytes) {
  for (char ch : bytes) {
    auto byte = static_cast<unsigned char>(ch);
    // A quote is judged when the byte after it arrives; before_ and last_ outlive the call, so a
    // cut between pieces hides nothing.
    if (isQuoteOrEllipsis(last_) && isAsciiLetter(before_) && isAsciiLetter(byte)) insideWord_ = true;
    if (byte >= 0x80) {
      ++high_;
      if (isQuoteOrEllipsis(byte) || isInWordPunctuation(byte)) ++punctuation_;
    }
    before_ = last_;
    last_ = byte;
  }
}

CharacterSet chooseCodePage(std::span<const std::pair<CharacterSet, const WordEvidence*>> readings) {
  CharacterSet chosen = readings.front().first;
  std::int64_t best = readings.front().second->score();
  for (const auto& [set, evidence] : readings.subspan(1)) {
    std::int64_t score = evidence->score();
    if (score > best) {
      best = score;
      chosen = set;
    }
  }
  return chosen;
}

}  // namespace text
