/*
 * Weighs whether a text reads better as Windows-1252 or as code page 437. Each reading has a
 * WordEvidence of its own, fed with the characters that reading gives; finish() must come before
 * score(), or a word that ends the text is not counted.
 */
#include "append/code_page_choice.h"

#include "append/plain_forms.h"

namespace append {

namespace {

constexpr int kFrameRun = 3;

bool isBoxDrawing(char32_t c) { return c >= 0x2500 && c <= 0x256C; }

}  // namespace

void WordEvidence::endWord() {
  if (!hasLetters_) return;
  // Only words that mix ASCII and high letters count: café adds 1, while cafÉ, with a capital
  // after small letters, takes 1 off. A word all in capitals still adds 1.
  if (hasAscii_ && hasHigh_) score_ += (capitalAfterFirst_ && hasSmall_) ? -1 : 1;
  hasAscii_ = hasHigh_ = hasLetters_ = hasSmall_ = capitalAfterFirst_ = false;
}

void WordEvidence::add(char32_t character) {
  if (character < 0x80) {  // the common case, without the table
    boxRun_ = 0;
    bool small = character >= 'a' && character <= 'z';
    bool capital = character >= 'A' && character <= 'Z';
    if (!small && !capital) return endWord();
    hasAscii_ = true;
    hasSmall_ = hasSmall_ || small;
    capitalAfterFirst_ = capitalAfterFirst_ || (capital && hasLetters_);
    hasLetters_ = true;
    return;
  }
  if (isBoxDrawing(character)) {
    // Scores a frame once per run: the third character in a row adds 1, a fourth or tenth nothing
    // more.
    if (++boxRun_ == kFrameRun) ++score_;
  } else {
    boxRun_ = 0;
  }
  LetterCase letter = letterCaseOf(character);
  if (letter == LetterCase::NotALetter) return endWord();
  (character < 0x80 ? hasAscii_ : hasHigh_) = true;
  if (letter == LetterCase::Lower) hasSmall_ = true;
  if (letter == LetterCase::Upper && hasLetters_) capitalAfterFirst_ = true;
  hasLetters_ = true;
}

void WordEvidence::finish() { endWord(); }

// A tie, such as 0 against 0, goes to Windows-1252.
CharacterSet chooseCodePage(const WordEvidence& windows1252, const WordEvidence& codePage437) {
  return codePage437.score() > windows1252.score() ? CharacterSet::CodePage437 : CharacterSet::Windows1252;
}

}  // namespace append
