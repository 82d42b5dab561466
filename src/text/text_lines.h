#pragma once
// The lines of a text as a note pad stores them, gathered in one pass over
// the text: each character in its stored form (plain_forms.h), a tab as
// blanks. Only what a note pad can take is held: the first lines up to the
// line limit, and of those only as many characters as the limit lets a pad
// store; every further line is only counted.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_bytes.h"
#include "text/text_reading.h"

namespace text {

struct TextLine {
  std::string stored;          // the stored characters (of a very long line, its start)
  bool hasCharacters = false;  // a character stood before its end, even one that stores as nothing
  ReadingTally tally;          // what its characters became
};

struct TextLines {
  std::vector<TextLine> held;   // the first lines of the text
  std::uint64_t lineCount = 0;  // every line of the text, empty ones included
};

// Where the next CR or LF of a text lies from a place on, or its end; each
// kind's next place is looked for only once it has been passed.
class LineEndFinder {
 public:
  LineEndFinder(std::string_view text, std::size_t from);
  std::size_t next(std::size_t from);

 private:
  std::size_t find(char c, std::size_t from) const;
  std::string_view text_;
  std::size_t lf_, cr_;
};

// Appends the stored form of `character` (no line end) to `out`, kept or
// in its plain form as `letters` says, and counts it in `tally`; `column`
// counts the stored characters of its line before it. True when it appended
// a capital of several letters, whose case the characters beside it decide
// (settleCapitals).
bool appendStoredForm(std::string& out, char32_t character, Letters letters, std::size_t column, ReadingTally& tally);

// Spells the capital of several letters stored from `at` of `out` to its end
// in capitals when the characters `before` and `after` it (0 for none) say so.
void settleCapitals(std::string& out, std::size_t at, char32_t before, char32_t after);

// Takes the characters of a text, in order, as its readers decode them.
class TextLineGatherer {
 public:
  explicit TextLineGatherer(Letters letters);
  // One character; CR LF, LF and CR each end a line.
  void add(char32_t character) {
    if (character == '\n' || character == '\r') return lineEnd(character);
    afterCr_ = false;
    if (!holding_) {
      lineHasCharacters_ = true;
      return;
    }
    addToLine(character);
  }
  // Characters without a NUL, a Ctrl-Z or any above 0x7F, as bytes.
  void addAscii(std::string_view characters);
  // Once no line is held: bytes in which only CR and LF are line ends and
  // every other byte is part of a character (UTF-8 or a single-byte set).
  void countLines(std::string_view bytes);
  // Only lines are counted from here on.
  bool holding() const { return holding_; }
  // The text ended.
  TextLines finish();

 private:
  void lineEnd(char32_t character);
  void addToLine(char32_t character);
  // A combining mark taken with the letter before it (composedLetter), or
  // a second one undoing that; true when `character` needs storing no more.
  bool takeMark(TextLine& line, char32_t character);
  void addPlainRun(std::string_view run);
  void startLine();
  void settleCapital(char32_t after);

  Letters letters_;
  TextLines lines_;
  bool holding_ = true;  // the line under way is held
  bool lineHasCharacters_ = false;
  bool afterCr_ = false;
  std::size_t heldCharacters_ = 0;
  char32_t previous_ = 0;                        // the line's last character
  std::size_t previousAt_ = std::string::npos;  // where it is stored, when as one ASCII byte
  // A letter stored with the mark after it as one letter of the code page
  // (composedLetter), until the next character shows whether a second mark
  // follows: then the two are stored as written, the line as it was before.
  struct Composed {
    std::size_t at = std::string::npos;
    char32_t letter = 0, mark = 0;
    ReadingTally tally;  // the line's, with the letter alone
  };
  Composed composed_;
  std::size_t capitalAt_ = std::string::npos;   // a capital of several letters the next character settles
  char32_t capitalBefore_ = 0;
};

// The text as an import takes it, read once in the chosen reading: the
// lines a note pad stores, and which text it was.
struct ImportText {
  std::string textFile;  // its name, as the session gives it
  TextReading reading;
  TextLines lines;
  TextIdentity identity;
};

// Reads the whole text. Fails, as no text (the not-ASCII route), at a NUL
// before its end.
ImportText readImportText(TextBytes& bytes, const TextReading& reading, const std::string& textFile);

// A line of UTF-8 text (a name) as a note pad would store it: a letter of
// code page 437 as its byte, any other character in its plain form (\u0141 as L).
std::string storedFormOfLine(std::string_view utf8);

}  // namespace text
