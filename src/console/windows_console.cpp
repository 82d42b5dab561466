// The console on Windows through the Win32 console API: an 80x25 cell buffer
// at the window's top left (its first 24 rows in a window of 24), written with
// WriteConsoleOutputW, code page 437 drawn as the characters it stands for.
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "console/cursor_place.h"
#include "console/native_console.h"
#include "console/windows_hold.h"
#include "console/windows_keys.h"
#include "console/windows_setup.h"
#include "console/window_size.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
// How often the screen catches up while the program writes without waiting.
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);

WORD attributeOf(Colour colour) { return static_cast<WORD>(colour); }  // 7 and 15 are the console's own

class WindowsConsole final : public Console {
 public:
  explicit WindowsConsole(const windows_setup::Screen& screen) : screen_(screen) { clear(); }

  void clear() override {
    for (CHAR_INFO& cell : cells_) cell = blank();
    cursor_.home();
    changed_ = true;
  }

  void moveTo(int row, int column) override { cursor_.moveTo(row, column); }

  void write(std::string_view text) override {
    for (char byte : text) {
      CHAR_INFO& cell = cells_[static_cast<std::size_t>((cursor_.row() - 1) * kColumns + cursor_.column() - 1)];
      cell.Char.UnicodeChar = shownAs(static_cast<unsigned char>(byte));
      cell.Attributes = attributeOf(colour_);
      cursor_.advance();
    }
    changed_ = true;
    if (Clock::now() - shownAt_ >= kRefreshInterval) show();
  }

  void newLine() override { cursor_.newLine(); }

  void setColour(Colour colour) override { colour_ = colour; }
  Colour colour() const override { return colour_; }
  FieldSpot cursor() const override { return cursor_.spot(); }

  // Keys typed ahead wait in the console's input queue and come out in order.
  // A CR LF pair (pasted text) is one Enter, not two.
  Key waitKey() override { return *readKey(std::nullopt); }

  std::optional<Key> waitKeyFor(int milliseconds) override {
    return readKey(Clock::now() + std::chrono::milliseconds(milliseconds));
  }

 private:
  // The next key; nothing once `deadline` has passed without one.
  std::optional<Key> readKey(std::optional<Clock::time_point> deadline) {
    show();
    while (pending_.empty()) {
      if (deadline && ::WaitForSingleObject(screen_.input, remainingMilliseconds(*deadline)) == WAIT_TIMEOUT)
        return std::nullopt;
      INPUT_RECORD record;
      DWORD got = 0;
      if (!::ReadConsoleInputW(screen_.input, &record, 1, &got)) consoleGone();
      if (got == 0) continue;
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        changed_ = true;
        show();
        continue;
      }
      if (record.EventType != KEY_EVENT || !fits_) continue;  // a key typed without the screen answers nothing
      take(record.Event.KeyEvent);
    }
    Key key = std::move(pending_.front());
    pending_.pop_front();
    return key;
  }

  // The keys of one event join those still to be read.
  void take(const KEY_EVENT_RECORD& event) {
    std::vector<Key> keys = keysFromKeyEvent(event);
    if (keys.empty()) return;
    const wchar_t character = event.uChar.UnicodeChar;
    if (character == L'\n' && afterReturn_) {
      afterReturn_ = false;
      keys.pop_back();
    }
    afterReturn_ = character == L'\r' && inputWaiting();
    pending_.insert(pending_.end(), keys.begin(), keys.end());
  }

  static DWORD remainingMilliseconds(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<DWORD>(left > 0 ? left : 0);
  }

 public:

  // More input has arrived already: a line feed in it belongs to this Enter.
  bool inputWaiting() const {
    DWORD waiting = 0;
    return ::GetNumberOfConsoleInputEvents(screen_.input, &waiting) && waiting > 0;
  }

  void tone(int hertz, int milliseconds) override {
    show();
    ::Beep(static_cast<DWORD>(hertz), static_cast<DWORD>(milliseconds));
  }

  void refresh() override { show(); }

 private:
  static WCHAR shownAs(unsigned char byte) { return static_cast<WCHAR>(cp437::toUnicode(byte)); }
  static CHAR_INFO blank() {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = L' ';
    cell.Attributes = attributeOf(Colour::Normal);
    return cell;
  }

  // The rows the window has room for (all 25, or 24: no screen writes the
  // last); while the window is too small, one line saying what it needs.
  void show() {
    shownAt_ = Clock::now();
    const windows_setup::WindowSize size = windows_setup::windowSize(screen_.output);
    const bool fitted = fits_;
    fits_ = roomForScreen(size.columns, size.rows);
    if (!fits_) {
      if (fitted || changed_) showTooSmall(size.columns);
      changed_ = false;
      return;
    }
    const SHORT rows = static_cast<SHORT>(std::min(size.rows, kRows));
    if (changed_ || !fitted) {
      SMALL_RECT area{screen_.origin.X, screen_.origin.Y, static_cast<SHORT>(screen_.origin.X + kColumns - 1),
                      static_cast<SHORT>(screen_.origin.Y + rows - 1)};
      ::WriteConsoleOutputW(screen_.output, cells_.data(), {kColumns, rows}, {0, 0}, &area);
      changed_ = false;
    }
    const int row = std::min<int>(cursor_.row(), rows);
    ::SetConsoleCursorPosition(screen_.output, {static_cast<SHORT>(screen_.origin.X + cursor_.column() - 1),
                                                static_cast<SHORT>(screen_.origin.Y + row - 1)});
  }

  void showTooSmall(int columns) {
    std::array<CHAR_INFO, kRows * kColumns> blanks;
    blanks.fill(blank());
    const std::string line = tooSmallNow();
    const std::size_t shown = std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(columns - 1, 0)));
    for (std::size_t at = 0; at < shown; ++at) blanks[at].Char.UnicodeChar = static_cast<WCHAR>(line[at]);
    SMALL_RECT area{screen_.origin.X, screen_.origin.Y, static_cast<SHORT>(screen_.origin.X + kColumns - 1),
                    static_cast<SHORT>(screen_.origin.Y + kRows - 1)};
    ::WriteConsoleOutputW(screen_.output, blanks.data(), {kColumns, kRows}, {0, 0}, &area);
    ::SetConsoleCursorPosition(screen_.output, {static_cast<SHORT>(screen_.origin.X + shown), screen_.origin.Y});
  }

  // Input has ended for good (the console was taken away).
  [[noreturn]] static void consoleGone() {
    windows_setup::close(std::nullopt);
    std::fputs("notein: the terminal has gone away.\n", stderr);
    std::exit(1);
  }

  windows_setup::Screen screen_;
  std::array<CHAR_INFO, kRows * kColumns> cells_{};
  Colour colour_ = Colour::Normal;
  CursorPlace cursor_;
  bool changed_ = true;
  bool fits_ = true;  // the window is large enough to show the screen
  bool afterReturn_ = false;  // the last key was an Enter with more input behind it
  std::deque<Key> pending_;    // keys of an event read, not yet taken
  Clock::time_point shownAt_ = Clock::now();
};

}  // namespace

bool terminalToAskOn() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
         ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int runOnConsole(const std::function<int(Console&)>& program) {
  windows_hold::holdWindowAtExit();
  if (auto problem = windows_setup::consoleProblem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  windows_setup::Screen screen = windows_setup::open();
  static bool closesAtExit = false;
  if (!closesAtExit) std::atexit([] { windows_setup::close(std::nullopt); });
  closesAtExit = true;
  WindowsConsole console(screen);
  int status = 0;
  try {
    status = program(console);
  } catch (...) {
    windows_setup::close(std::nullopt);
    throw;
  }
  console.refresh();
  // The last screen stays, with the cursor where the program left it.
  windows_setup::close(console.cursor());
  return status;
}

}  // namespace console
