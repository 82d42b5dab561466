#include "text/code_page_choice.h"

#include <algorithm>
#include <string_view>

#include "text/plain_forms.h"

namespace append {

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
  if (hasAscii_ && hasHigh_) {
    score_ += (capitalAfterFirst_ && hasSmall_) ? -1 : 1;
    for (char32_t letter : wordLetters_) tallyLetter(letter);
  }
  wordLetters_.clear();
  hasAscii_ = hasHigh_ = hasLetters_ = hasSmall_ = capitalAfterFirst_ = false;
}

void WordEvidence::addAbove7F(char32_t character) {
  if (isBoxDrawing(character)) {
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
  if (wordLetters_.size() < 64) wordLetters_.push_back(character);
  if (letter == LetterCase::Lower) hasSmall_ = true;
  if (letter == LetterCase::Upper && hasLetters_) capitalAfterFirst_ = true;
  hasLetters_ = true;
}

void WordEvidence::finish() { endWord(); }

std::int64_t WordEvidence::score() const {
  if (letters_.empty()) return score_;
  std::int64_t best = INT64_MIN;
  for (const Alphabet& alphabet : kAlphabets) {
    std::int64_t fit = 0;
    for (const auto& [letter, count] : letters_)
      fit += inAlphabet(alphabet, letter) ? static_cast<std::int64_t>(count) : -static_cast<std::int64_t>(count);
    best = std::max(best, fit);
  }
  return score_ + best;
}

bool onlyWindowsPunctuation(std::span<const std::uint64_t, 128> highBytes) {
  // „ … ‹ ‘ ’ “ ” • – — ›
  constexpr unsigned char kPunctuation[] = {0x84, 0x85, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x9B};
  std::uint64_t punctuation = 0, all = 0;
  for (std::size_t i = 0; i < highBytes.size(); ++i) {
    all += highBytes[i];
    if (std::find(std::begin(kPunctuation), std::end(kPunctuation), 0x80 + i) != std::end(kPunctuation))
      punctuation += highBytes[i];
  }
  return all > 0 && punctuation == all;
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

}  // namespace append
