#include "text/code_page_choice.h"

#include "text/plain_forms.h"

namespace append {

namespace {

constexpr int kFrameRun = 3;

bool isBoxDrawing(char32_t c) { return c >= 0x2500 && c <= 0x256C; }

}  // namespace

void WordEvidence::closeWord() {
  if (hasAscii_ && hasHigh_) score_ += (capitalAfterFirst_ && hasSmall_) ? -1 : 1;
  hasAscii_ = hasHigh_ = hasLetters_ = hasSmall_ = capitalAfterFirst_ = false;
}

void WordEvidence::addAbove7F(char32_t character) {
  if (isBoxDrawing(character)) {
    if (++boxRun_ == kFrameRun) ++score_;
  } else {
    boxRun_ = 0;
  }
  LetterCase letter = letterCaseOf(character);
  if (letter == LetterCase::NotALetter) return endWord();
  hasHigh_ = true;
  if (letter == LetterCase::Lower) hasSmall_ = true;
  if (letter == LetterCase::Upper && hasLetters_) capitalAfterFirst_ = true;
  hasLetters_ = true;
}

void WordEvidence::finish() { endWord(); }

CharacterSet chooseCodePage(const WordEvidence& windows1252, const WordEvidence& codePage437) {
  return codePage437.score() > windows1252.score() ? CharacterSet::CodePage437 : CharacterSet::Windows1252;
}

}  // namespace append
