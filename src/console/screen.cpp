#include "console/screen.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace console {

namespace {

// To column 1 of the row after the last character written. Text that filled
// its row up to column 80 has already put the cursor there.
void endLine(Console& c, bool wroteSomething) {
  if (!(wroteSomething && c.cursor().column == 1)) c.newLine();
}

}  // namespace

void ClearScreen(Console& c) { c.clear(); }

void writeText(Console& c, std::string_view text, LineEnd end) {
  c.write(text);
  if (end == LineEnd::Ends) endLine(c, !text.empty());
}

void writeAt(Console& c, int row, int column, std::string_view text, LineEnd end) {
  c.moveTo(row, column);
  writeText(c, text, end);
}

void writeBrightAt(Console& c, int row, int column, std::string_view text, LineEnd end) {
  c.setColour(Colour::Bright);
  writeAt(c, row, column, text, end);
  c.setColour(Colour::Normal);
}

void ShowHotKeys(Console& c, int row, int column, std::initializer_list<std::string_view> pieces, LineEnd end) {
  c.moveTo(row, column);
  bool keyLetter = false;
  bool wroteSomething = false;
  for (std::string_view piece : pieces) {
    c.setColour(keyLetter ? Colour::Bright : Colour::Normal);
    c.write(piece);
    wroteSomething = wroteSomething || !piece.empty();
    keyLetter = !keyLetter;
  }
  c.setColour(Colour::Normal);
  if (end == LineEnd::Ends) endLine(c, wroteSomething);
}

Key WaitKey(Console& c) {
  while (true) {
    Key key = c.waitKey();
    if (!keys::isPlainForm(key)) return key;
  }
}

int WaitChoice(Console& c, std::string_view accepted) {
  while (true) {
    Key key = c.waitKey();
    if (key.size() != 1) continue;
    auto at = accepted.find(key[0]);
    if (at != std::string_view::npos) return static_cast<int>(at) + 1;
  }
}

FieldSpot captureSpot(const Console& c) { return c.cursor(); }

namespace {

// The longest line the DOS line input takes.
constexpr std::size_t kLongestField = 255;

// Where the character at `index` of a field begun at `spot` stands: a long
// entry runs on into the following rows, as the DOS line input does.
FieldSpot placeInField(FieldSpot spot, std::size_t index) {
  int offset = spot.column - 1 + static_cast<int>(index);
  return {spot.row + offset / kColumns, offset % kColumns + 1};
}

}  // namespace

std::string ReadField(Console& c, FieldSpot spot) {
  c.moveTo(spot.row, spot.column);
  c.setColour(Colour::Bright);
  std::string typed;
  while (true) {
    Key key = c.waitKey();
    if (keys::isPlainForm(key)) key.erase(0, 1);
    if (key.size() != 1) continue;  // cursor and function keys do nothing here
    unsigned char ch = static_cast<unsigned char>(key[0]);
    if (ch == '\r') break;
    if (ch == '\b' || ch == 127) {
      if (typed.empty()) continue;
      typed.pop_back();
      FieldSpot at = placeInField(spot, typed.size());
      c.moveTo(at.row, at.column);
      c.write(" ");
      c.moveTo(at.row, at.column);
      continue;
    }
    if (ch < 32) continue;
    // Nothing scrolls: the entry stops at the end of row 25.
    if (typed.size() == kLongestField || placeInField(spot, typed.size()).row > kRows) continue;
    typed.push_back(static_cast<char>(ch));
    c.write(key);
  }
  // Column 1 of the row after the last character, even when that character
  // stood in column 80.
  c.moveTo(placeInField(spot, typed.empty() ? 0 : typed.size() - 1).row, 1);
  c.newLine();
  return typed;
}

void BlankAt(Console& c, int row, int column, int count) {
  // A row's worth of blanks, kept: a run blanks the same line for every individual.
  static const std::string kRowOfBlanks(80, ' ');
  const auto blanks = static_cast<std::size_t>(count);
  if (blanks <= kRowOfBlanks.size()) return writeAt(c, row, column, std::string_view(kRowOfBlanks).substr(0, blanks), LineEnd::Ends);
  writeAt(c, row, column, std::string(blanks, ' '), LineEnd::Ends);
}

void BlankAt(Console& c, FieldSpot spot, int count) { BlankAt(c, spot.row, spot.column, count); }

void ErrorBeep(Console& c) { c.tone(900, static_cast<int>(std::lround(4 * 1000.0 / 18.2))); }

Key upperKey(const Key& key) {
  Key upper = key;
  if (upper.size() == 1 && upper[0] >= 'a' && upper[0] <= 'z') upper[0] = static_cast<char>(upper[0] - 32);
  return upper;
}

bool isKey(const Key& key, char letter) { return upperKey(key) == upperKey(Key(1, letter)); }

std::string plainNumberText(double value) {
  if (!std::isfinite(value)) {
    char text[8];
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
  }
  // Room for every digit of the largest double written without an exponent.
  char text[400];
  double magnitude = std::fabs(value);
  if (magnitude < 1e15 && value == std::floor(value)) {
    // A whole number this small is held exactly by an integer; -0 is 0.
    auto written = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value));
    return std::string(text, written.ptr);
  }
  int integerDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
  int decimals = integerDigits >= 7 ? 0 : 7 - integerDigits;
  if (integerDigits == 0) {
    // Below one: seven significant digits after the leading zeros.
    int zeros = magnitude > 0 ? -static_cast<int>(std::floor(std::log10(magnitude))) - 1 : 0;
    decimals = zeros + 7;
  }
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string numberText(double value) {
  std::string digits = plainNumberText(value);
  if (!digits.empty() && digits[0] == '-') return digits + " ";
  return " " + digits + " ";
}

}  // namespace console
