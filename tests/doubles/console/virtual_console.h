#pragma once
// An 80x25 screen in memory with a script of keys, for tests. A wait for a key
// when the script has run out throws ScriptExhausted instead of hanging.
#include <array>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cursor_place.h"

namespace console {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

struct Cell {
  char ch = ' ';
  Colour colour = Colour::Normal;
};

class VirtualConsole : public Console {
 public:
  VirtualConsole();

  void clear() override;
  void moveTo(int row, int column) override;
  void write(std::string_view text) override;
  void newLine() override;
  void setColour(Colour colour) override { colour_ = colour; }
  Colour colour() const override { return colour_; }
  FieldSpot cursor() const override { return cursor_.spot(); }
  Key waitKey() override;
  // The next scripted key; when the script has run out, calls the idle hook
  // (a test's stand-in for time passing) and reports no key. A wait that
  // stays idle kIdleWaitLimit times in a row throws ScriptExhausted.
  std::optional<Key> waitKeyFor(int milliseconds) override;
  void onIdle(std::function<void()> idle) { idle_ = std::move(idle); }
  static constexpr int kIdleWaitLimit = 1000;
  int idleWaits() const { return idleWaits_; }
  void tone(int hertz, int milliseconds) override;

  // The script.
  void press(const Key& key) { keys_.push_back(key); }
  void press(std::initializer_list<Key> keys);
  // Each character of `text` as a key of its own.
  void type(std::string_view text);
  // `text` followed by Enter.
  void typeLine(std::string_view text);
  std::size_t keysLeft() const { return keys_.size(); }

  // What the screen shows.
  const Cell& cell(int row, int column) const;
  std::string text(int row, int column, int length) const;
  std::string row(int row) const;               // all 80 columns
  std::string rowTrimmed(int row) const;        // without trailing blanks
  bool bright(int row, int column) const { return cell(row, column).colour == Colour::Bright; }
  // True when every cell of the text at (row, column) has `colour`.
  bool allColour(int row, int column, int length, Colour colour) const;
  std::string dump() const;                     // the whole screen, one line per row
  int tones() const { return tones_; }
  int clears() const { return clears_; }

 private:
  std::array<std::array<Cell, kColumns>, kRows> cells_;
  CursorPlace cursor_;
  Colour colour_ = Colour::Normal;
  std::deque<Key> keys_;
  int tones_ = 0;
  int clears_ = 0;
  std::function<void()> idle_;
  int idleWaits_ = 0;
  int idleInARow_ = 0;
};

}  // namespace console
