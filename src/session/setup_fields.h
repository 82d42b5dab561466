#pragma once
// The setup's labels, and clearing what the setup showed before an entry is
// asked again. An old entry may have run past its 20-column field, over the
// rows below and a label there, and a message past its row; each goes to the
// end of its last row and the row below (which the setup leaves empty), and a
// label it ran over is written again, so that a shorter entry or message
// leaves nothing of the old one.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/screen.h"
#include "session/session.h"

namespace session {

struct SetupLabel {
  int row;
  std::string_view text;
  console::FieldSpot SetupSpots::*spot;
};
inline constexpr int kLabelColumn = 14;
inline constexpr SetupLabel kSetupLabels[] = {
    {3, "Drive:\\path\\ of PAF Data Files : ", &SetupSpots::dataDir},
    {5, "Drive\\Path\\ of input Text File : ", &SetupSpots::textDir},
    {7, "Name.ext of input Text File    : ", &SetupSpots::textName},
};

inline void blankToRowEnd(console::Console& c, int row, int column) {
  console::BlankAt(c, row, column, console::kColumns - column + 1);
}

inline void blankEntry(console::Console& c, int row, int column) {
  blankToRowEnd(c, row, column);
  blankToRowEnd(c, row + 1, 1);
}

// The messages and prompts of the setup stand from row 10 down; a long one
// runs on over the rows below it, which hold nothing else.
inline void blankMessages(console::Console& c) {
  for (int row = 10; row < console::kLeastRows; ++row) blankToRowEnd(c, row, 1);
}

// The entry of `length` characters shown at its field's `spot` goes, and a
// label it ran over (one drawn on this screen, so with a spot) is written
// again in normal white; the colour in effect stays.
inline void blankEntry(Session& s, console::FieldSpot spot, std::size_t length) {
  console::Console& c = s.screen;
  // The row of its last character; a field holds at most a few rows' worth.
  const int shown = static_cast<int>(std::min<std::size_t>(length, console::kRows * console::kColumns));
  const int lastRow = spot.row + std::max(0, spot.column - 2 + shown) / console::kColumns;
  blankToRowEnd(c, spot.row, spot.column);
  for (int row = spot.row + 1; row <= lastRow + 1 && row < console::kLeastRows; ++row) blankToRowEnd(c, row, 1);
  const console::Colour colour = c.colour();
  for (const SetupLabel& label : kSetupLabels) {
    if (label.row <= spot.row || label.row > lastRow + 1 || (s.spots.*label.spot).row != label.row) continue;
    c.setColour(console::Colour::Normal);
    console::writeAt(c, label.row, kLabelColumn, label.text, console::LineEnd::Keeps);
  }
  c.setColour(colour);
}

}  // namespace session
