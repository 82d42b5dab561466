#pragma once
// The cursor of an 80x25 console as every console moves it: a place is kept on
// the screen, writing runs on into the next row after column 80, and nothing
// scrolls (past row 25 the cursor stays on row 25).
#include "console/console.h"

namespace console {

class CursorPlace {
 public:
  void moveTo(int row, int column) {
    row_ = row < 1 ? 1 : row > kRows ? kRows : row;
    column_ = column < 1 ? 1 : column > kColumns ? kColumns : column;
  }
  void home() { row_ = column_ = 1; }
  // On past the character just written.
  void advance() {
    if (++column_ > kColumns) newLine();
  }
  // On past `count` characters written on the cursor's row (at most to its end).
  void advanceOnRow(int count) {
    column_ += count;
    if (column_ > kColumns) newLine();
  }
  // How many characters fit from the cursor to the end of its row.
  int roomOnRow() const { return kColumns - column_ + 1; }
  void newLine() {
    column_ = 1;
    if (row_ < kRows) ++row_;
  }
  int row() const { return row_; }
  int column() const { return column_; }
  FieldSpot spot() const { return {row_, column_}; }

 private:
  int row_ = 1, column_ = 1;
};

}  // namespace console
