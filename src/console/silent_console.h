#pragma once
// A console that shows nothing and reads no keyboard: for an import run from
// the command line, which must work without a terminal (in a pipe, from a
// script). It keeps the cursor and the colour, which screens read back, and
// nothing else. Every question such an import meets is answered beforehand
// (session/answers.h), so a wait for a key here is a fault of the program.
#include "console/console.h"
#include "console/cursor_place.h"

namespace console {

class SilentConsole : public Console {
 public:
  void clear() override { cursor_.home(); }
  void moveTo(int row, int column) override { cursor_.moveTo(row, column); }
  // The cursor moves on as on a screen: a screen may capture it as a field's spot.
  void write(std::string_view text) override { cursor_.advanceOnRow(static_cast<int>(text.size())); }
  void newLine() override { cursor_.newLine(); }
  void setColour(Colour colour) override { colour_ = colour; }
  Colour colour() const override { return colour_; }
  FieldSpot cursor() const override { return cursor_.spot(); }
  // Throws std::logic_error: nobody is there to press one.
  Key waitKey() override;
  // Waits the time without a key: a screen that watches something else
  // while it waits (another copy's lock) goes on watching.
  std::optional<Key> waitKeyFor(int milliseconds) override;
  void tone(int, int) override {}

 private:
  CursorPlace cursor_;
  Colour colour_ = Colour::Normal;
};

}  // namespace console
