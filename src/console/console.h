#pragma once
// The DOS text console: 80 columns by 25 rows, two colours, a cursor, and a
// keyboard that yields DOS keys. Text is code page 437 bytes.
#include <optional>
#include <string>
#include <string_view>

namespace console {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// No screen writes to the last row, so a terminal of one row less shows them
// all: the smallest window the program runs in.
constexpr int kLeastRows = kRows - 1;

enum class Colour : unsigned char { Normal = 7, Bright = 15 };

// Where an input field begins; rows and columns count from 1.
struct FieldSpot {
  int row = 0;
  int column = 0;
  bool operator==(const FieldSpot&) const = default;
};

// One key press: one character, or character 0 followed by the scan code for a
// key without a character (cursor and function keys), or character 1 followed
// by a character of the plain form of a typed letter the code page lacks (see
// keys::plainForm). Enter is "\r".
using Key = std::string;

class Console {
 public:
  virtual ~Console() = default;

  // Blanks on black everywhere; cursor to row 1, column 1; colour unchanged.
  virtual void clear() = 0;
  virtual void moveTo(int row, int column) = 0;
  // Writes at the cursor in the current colour; the cursor moves on, to the
  // next row after column 80. Nothing scrolls: past row 25 it stays on row 25.
  virtual void write(std::string_view text) = 0;
  // Cursor to column 1 of the next row (row 25 stays row 25).
  virtual void newLine() = 0;
  virtual void setColour(Colour colour) = 0;
  virtual Colour colour() const = 0;
  virtual FieldSpot cursor() const = 0;
  // Waits for the oldest pending key; nothing is echoed.
  virtual Key waitKey() = 0;
  // As waitKey, but gives up after about `milliseconds` without a key: for a
  // screen that watches something else while it waits.
  virtual std::optional<Key> waitKeyFor(int milliseconds) = 0;
  virtual void tone(int hertz, int milliseconds) = 0;
  // Lets the screen catch up during long work without a key wait.
  virtual void refresh() {}
  // A count that moves on with every change to what the screen holds (a
  // clear, a write), where the console keeps one: a screen that draws the
  // same frame again and again (a run, once per individual) may leave it as
  // it is while the count says nothing was drawn since. None: draw it.
  virtual std::optional<unsigned long long> drawCount() const { return std::nullopt; }
};

namespace keys {
inline const Key Enter = "\r";
inline const Key Escape = "\x1b";
inline const Key Backspace = "\b";
inline Key extended(unsigned char scanCode) { return Key(1, '\0') + static_cast<char>(scanCode); }
inline const Key Up = extended(72);
inline const Key Down = extended(80);
inline const Key Left = extended(75);
inline const Key Right = extended(77);
inline const Key Home = extended(71);
inline const Key End = extended(79);
inline const Key PageUp = extended(73);
inline const Key PageDown = extended(81);
inline const Key Insert = extended(82);
inline const Key Delete = extended(83);
// A character of the plain form a letter the code page lacks types (Ł as L): a
// field takes it as that character, a question takes no answer from it, as
// from a letter with no form at all.
inline Key plainForm(char character) { return Key(1, '\x01') + character; }
inline bool isPlainForm(const Key& key) { return key.size() == 2 && key[0] == '\x01'; }
inline Key function(int n) {  // F1..F12
  return extended(static_cast<unsigned char>(n <= 10 ? 58 + n : 133 + (n - 11)));
}
}  // namespace keys

}  // namespace console
