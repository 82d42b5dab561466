/*
 * Keeps the screen as an array of cells and the keys as a queue. Writing fills the cell at the
 * cursor with the current colour and moves the cursor on; a wait takes the oldest key.
 */
#include "console/virtual_console.h"

namespace console {

// clear() counts itself, so the count is set back and clears() tells only of later calls.
VirtualConsole::VirtualConsole() { clear(); clears_ = 0; }

void VirtualConsole::clear() {
  for (auto& r : cells_) r.fill(Cell{});
  cursor_.home();
  ++clears_;
}

void VirtualConsole::moveTo(int row, int column) { cursor_.moveTo(row, column); }

void VirtualConsole::write(std::string_view text) {
  for (char ch : text) {
    cells_[cursor_.row() - 1][cursor_.column() - 1] = Cell{ch, colour_};
    cursor_.advance();
  }
}

void VirtualConsole::newLine() { cursor_.newLine(); }

Key VirtualConsole::waitKey() {
  if (keys_.empty()) throw ScriptExhausted();
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<Key> VirtualConsole::waitKeyFor(int) {
  if (!keys_.empty()) {
    idleInARow_ = 0;
    return waitKey();
  }
  // A wait that gets a key starts this count anew; the 1001st idle wait in a row throws.
  if (++idleInARow_ > kIdleWaitLimit) throw ScriptExhausted();
  ++idleWaits_;
  if (idle_) idle_();
  return std::nullopt;
}

void VirtualConsole::tone(int, int) { ++tones_; }

void VirtualConsole::press(std::initializer_list<Key> keys) {
  for (const Key& k : keys) press(k);
}

void VirtualConsole::type(std::string_view text) {
  for (char ch : text) keys_.push_back(Key(1, ch));
}

void VirtualConsole::typeLine(std::string_view text) {
  type(text);
  keys_.push_back(keys::Enter);
}

// Places count from 1; at() throws std::out_of_range for one off the screen.
const Cell& VirtualConsole::cell(int row, int column) const { return cells_.at(row - 1).at(column - 1); }

std::string VirtualConsole::text(int row, int column, int length) const {
  std::string s;
  // Stops at the right edge, so the result may be shorter than length.
  for (int i = 0; i < length && column + i <= kColumns; ++i) s.push_back(cell(row, column + i).ch);
  return s;
}

std::string VirtualConsole::row(int row) const { return text(row, 1, kColumns); }

std::string VirtualConsole::rowTrimmed(int r) const {
  std::string s = row(r);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool VirtualConsole::allColour(int row, int column, int length, Colour colour) const {
  // Does not stop at the right edge: cell() throws beyond it.
  for (int i = 0; i < length; ++i)
    if (cell(row, column + i).colour != colour) return false;
  return true;
}

std::string VirtualConsole::dump() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) s += rowTrimmed(r) + "\n";
  return s;
}

}  // namespace console
