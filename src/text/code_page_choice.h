#pragma once
// Telling the single-byte code pages apart. Each gives every byte a
// character, so the choice goes by which reading makes words of a language:
//
//  * A word is a run of letters: ASCII letters and the characters whose plain
//    form is made of letters (é, Ü, ß, æ ...). Anything else ends a word.
//  * A word that holds an ASCII letter and a letter above 0x7F counts +1 when
//    its case reads as a word does (all small, all capitals, or one capital
//    and then small letters) and -1 otherwise ("donÆt" is "don’t" misread).
//  * The letters above 0x7F of such words should belong to one alphabet:
//    for the language whose alphabet holds most of them (generated from CLDR,
//    scripts/gen-tables), each one it holds counts +1 and each other -1, so
//    that a Czech "příliš" read as Windows-1252 ("pøílиš") loses to
//    Windows-1250.
//  * The same letter above 0x7F twice in a row counts -1 (a table's frame
//    ═══ misread as ÍÍÍ); in a DOS code page a run of three or more
//    box-drawing characters, a table's frame, counts +1.
//  * A control character above 0x7F (bytes an ISO set leaves to controls, or
//    that a code page leaves unassigned) counts -2: no text holds them.
//
// The reading with the highest count wins; a tie goes to the earlier set in
// kUnmarkedSets. A text whose bytes above 0x7F are only Windows punctuation
// (quotes, dashes, the ellipsis) is Windows-1252 whatever the counts say.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "text/character_set.h"

namespace text {

// The count for one reading, fed the characters that reading gives.
class WordEvidence {
 public:
  void add(char32_t character) {
    if (character >= 0x80) return addAbove7F(character);
    // ASCII, most of any text, without the table of letters.
    boxRun_ = 0;
    previousHigh_ = 0;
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
  std::int64_t score() const;

 private:
  void addAbove7F(char32_t character);
  void endWord() {
    if (hasLetters_) closeWord();
  }
  void closeWord();
  void tallyLetter(char32_t letter);

  std::int64_t score_ = 0;
  bool hasAscii_ = false, hasHigh_ = false;
  bool hasLetters_ = false, hasSmall_ = false, capitalAfterFirst_ = false;
  int boxRun_ = 0;
  char32_t previousHigh_ = 0;
  std::vector<char32_t> wordLetters_;                        // the word's letters above 0x7F
  std::vector<std::pair<char32_t, std::uint64_t>> letters_;  // of counted words, by letter
};

// Whether the bytes above 0x7F of a text are all Windows-1252 punctuation:
// quotes, dashes, the ellipsis. A quote or the ellipsis between two ASCII
// letters is none ("J\x94rg" is the J\u00f6rg of code page 437).
class WindowsPunctuation {
 public:
  // The next bytes of the text (up to its Ctrl-Z).
  void add(std::string_view bytes);
  bool onlyPunctuation() const { return high_ > 0 && high_ == punctuation_ && !insideWord_; }

 private:
  std::uint64_t high_ = 0, punctuation_ = 0;
  bool insideWord_ = false;
  unsigned char before_ = ' ', last_ = ' ';  // the two bytes before the next
};

// The set whose reading counts most; `readings` in the order of kUnmarkedSets.
CharacterSet chooseCodePage(std::span<const std::pair<CharacterSet, const WordEvidence*>> readings);

}  // namespace text
