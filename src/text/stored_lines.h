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

namespace append {

struct StoredLine {
  std::string stored;          // the stored characters (of a very long line, its start)
  bool hasCharacters = false;  // a character stood before its end, even one that stores as nothing
  bool operator==(const StoredLine&) const = default;
};

struct StoredLines {
  std::vector<StoredLine> held;  // the first lines of the text
  std::uint64_t lineCount = 0;   // every line of the text, empty ones included
  bool operator==(const StoredLines&) const = default;
};

// Appends the stored form of `character` (no line end) to `out`; `column`
// counts the stored characters of its line before it.
void appendStoredForm(std::string& out, char32_t character, std::size_t column);

// Takes the characters of a text, in order, as its readers decode them.
class StoredLineGatherer {
 public:
  StoredLineGatherer();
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
  // The text ended.
  StoredLines finish();

 private:
  void lineEnd(char32_t character);
  void addToLine(char32_t character);
  void addPlainRun(std::string_view run);
  void startLine();

  StoredLines lines_;
  bool holding_ = true;      // the line under way is held
  bool lineHasCharacters_ = false;
  bool afterCr_ = false;
  std::size_t heldCharacters_ = 0;
};

}  // namespace append
