#pragma once
// Telling a Windows-1252 text from a DOS code page 437 one. Both give every
// byte a character, so the choice goes by which reading makes words:
//
//  * A word is a run of letters: ASCII letters and the characters whose plain
//    form is made of letters (é, Ü, ß, æ ...). Anything else ends a word.
//  * A word counts when it holds at least one ASCII letter and at least one
//    letter above 0x7F: +1 when its case reads as a word does (all small, all
//    capitals, or one capital and then small letters), -1 otherwise (a
//    capital inside a small word: "donÆt" is "don’t" misread).
//  * In code page 437 a run of three or more box-drawing characters, a DOS
//    table's frame, counts +1 as well.
//
// The reading with the higher count wins; a tie goes to Windows-1252, the
// character set of today's editors.
#include <cstdint>

#include "text/character_set.h"

namespace append {

// The count for one reading, fed the characters that reading gives.
class WordEvidence {
 public:
  void add(char32_t character) {
    if (character >= 0x80) return addAbove7F(character);
    // ASCII, most of any text, without the table of letters.
    boxRun_ = 0;
    bool small = character >= 'a' && character <= 'z';
    bool capital = character >= 'A' && character <= 'Z';
    if (!small && !capital) return endWord();
    hasAscii_ = true;
    hasSmall_ = hasSmall_ || small;
    capitalAfterFirst_ = capitalAfterFirst_ || (capital && hasLetters_);
    hasLetters_ = true;
  }
  // The end of the text closes the last word.
  void finish();
  std::int64_t score() const { return score_; }

 private:
  void addAbove7F(char32_t character);
  void endWord() {
    if (hasLetters_) closeWord();
  }
  void closeWord();

  std::int64_t score_ = 0;
  bool hasAscii_ = false, hasHigh_ = false;
  bool hasLetters_ = false, hasSmall_ = false, capitalAfterFirst_ = false;
  int boxRun_ = 0;
};

// Windows-1252 or code page 437, by the evidence of the two readings.
CharacterSet chooseCodePage(const WordEvidence& windows1252, const WordEvidence& codePage437);

}  // namespace append
