#pragma once
// Clearing what the setup showed before an entry is asked again. An old entry
// may have run past its 20-column field and a message past its row; both go
// to the end of their row and the row below (which the setup leaves empty),
// so that a shorter entry or message leaves nothing of the old one.
#include "console/screen.h"

namespace session {

inline void blankToRowEnd(console::Console& c, int row, int column) {
  console::BlankAt(c, row, column, console::kColumns - column + 1);
}

inline void blankEntry(console::Console& c, int row, int column) {
  blankToRowEnd(c, row, column);
  blankToRowEnd(c, row + 1, 1);
}

inline void blankEntry(console::Console& c, console::FieldSpot spot) { blankEntry(c, spot.row, spot.column); }

}  // namespace session
