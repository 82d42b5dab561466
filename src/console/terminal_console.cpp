// The console on a real terminal through curses: an 80x25 window at the
// terminal's top left (80x24 on a terminal of 24 rows, since no screen writes
// the last row), code page 437 drawn as the characters it stands for. While
// the terminal is too small for it, one line says so and no key is taken.
#include "console/native_console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "console/cursor_place.h"
#include "console/terminal_keys.h"
#include "console/typed_key.h"
#include "console/terminal_restore.h"
#include "console/terminal_setup.h"
#include "console/window_size.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
// How often the screen catches up while the program writes without waiting.
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);
// The longest a key read waits before it looks for a window size change.
constexpr int kGlance = 100;
// The longest wait for the next character of an escape sequence begun.
constexpr int kSequenceGap = 100;

class TerminalConsole final : public Console {
 public:
  explicit TerminalConsole(const terminal_setup::Screen& screen) : screen_(screen) {
    makeCells(Colour::Normal, screen_.normal);
    makeCells(Colour::Bright, screen_.bright);
  }

  void clear() override {
    ++drawCount_;
    werase(screen_.window);  // every cell the window's background: a blank in the normal look
    written_.fill(kBlank);
    drawn_.fill(kBlank);
    cursor_.home();
  }

  void moveTo(int row, int column) override { cursor_.moveTo(row, column); }

  // The text goes into the console's own cells; curses gets them when the
  // screen is shown, and only those that changed since.
  void write(std::string_view text) override {
    ++drawCount_;
    while (!text.empty()) {
      const auto count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(cursor_.roomOnRow()));
      std::uint16_t* cell = &written_[cellIndex(cursor_.row(), cursor_.column())];
      for (std::size_t at = 0; at < count; ++at) cell[at] = cellOf(text[at], colour_);
      cursor_.advanceOnRow(static_cast<int>(count));
      text.remove_prefix(count);
    }
    if (Clock::now() - shownAt_ >= kRefreshInterval) show();
  }

  void newLine() override { cursor_.newLine(); }

  void setColour(Colour colour) override { colour_ = colour; }
  Colour colour() const override { return colour_; }
  FieldSpot cursor() const override { return cursor_.spot(); }

  // Keys typed ahead wait in curses' queue and come out here in order.
  Key waitKey() override { return *readKey(std::nullopt); }

  std::optional<Key> waitKeyFor(int milliseconds) override {
    return readKey(Clock::now() + std::chrono::milliseconds(milliseconds));
  }

  // The next key; nothing once `deadline` has passed without one.
  std::optional<Key> readKey(std::optional<Clock::time_point> deadline) {
    show();
    if (!typedAhead_.empty()) return takeTypedAhead();
    int failures = 0;
    while (true) {
      // A window size change that comes just before the read begins does not
      // cut the read short, so no read waits longer than a glance.
      const int wait = deadline ? std::min(kGlance, remainingMilliseconds(*deadline)) : kGlance;
      wtimeout(screen_.window, wait);
      const auto began = Clock::now();
      wint_t code = 0;
      int kind = wget_wch(screen_.window, &code);
      if (kind == ERR) {
        if (terminal_restore::takeResize()) followSize();
        else if (deadline && Clock::now() >= *deadline) return std::nullopt;
        // A closed terminal answers at once, again and again.
        else if (errno != EINTR && Clock::now() - began < std::chrono::milliseconds(wait) / 2 && ++failures > 100)
          terminalGone();
        continue;
      }
      failures = 0;
      if (!fits_) continue;  // a key typed without the screen to see answers nothing
      if (kind == OK && code == '\r') swallowLineFeedAfterReturn();
      if (kind == OK && code == 0x1b && tookUnlistedSequence()) continue;
      if (kind == KEY_CODE_YES) {
        if (std::optional<Key> key = keyFromCursesCode(static_cast<int>(code))) return key;
        continue;
      }
      // A character may type several keys (its plain form); the rest wait.
      for (Key& key : keysFromCharacter(static_cast<char32_t>(code))) typedAhead_.push_back(std::move(key));
      if (!typedAhead_.empty()) return takeTypedAhead();
    }
  }

  Key takeTypedAhead() {
    Key key = std::move(typedAhead_.front());
    typedAhead_.pop_front();
    return key;
  }

  // What is left of the wait, rounded up, so that it never ends early as a wait of 0.
  static int remainingMilliseconds(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(1, left));
  }

  // A CR LF pair arriving at once (pasted text, or a driver that ends its
  // lines that way) is one Enter, not two: the second would answer the next
  // question unasked.
  void swallowLineFeedAfterReturn() {
    nodelay(screen_.window, TRUE);
    wint_t next = 0;
    int kind = wget_wch(screen_.window, &next);
    nodelay(screen_.window, FALSE);
    if (kind == ERR || (kind == OK && next == '\n')) return;
    if (kind == KEY_CODE_YES) ungetch(static_cast<int>(next));
    else unget_wch(static_cast<wchar_t>(next));
  }

  // An Escape that curses gives alone, but that begins the sequence of a key
  // its terminal type does not list or of Alt with a character, is taken with
  // the whole sequence as one key DOS has no code for: none of its characters
  // is typed. Whatever follows that is not part of it is left for the next read.
  bool tookUnlistedSequence() {
    std::u32string begun;
    while (true) {
      wtimeout(screen_.window, begun.empty() ? 0 : kSequenceGap);  // curses has waited for the first
      wint_t next = 0;
      const int kind = wget_wch(screen_.window, &next);
      if (kind == ERR) return !begun.empty();
      if (kind == KEY_CODE_YES) {
        ungetch(static_cast<int>(next));
        return !begun.empty();
      }
      switch (partOfSequence(begun, static_cast<char32_t>(next))) {
        case SequencePart::Inside: begun.push_back(static_cast<char32_t>(next)); continue;
        case SequencePart::Last: return true;
        case SequencePart::Outside: unget_wch(static_cast<wchar_t>(next)); return !begun.empty();
      }
    }
  }

  void tone(int hertz, int milliseconds) override {
    show();
    if (!screen_.linuxConsole) {
      beep();
      return;
    }
    // The Linux console sets the pitch and length of its bell by escapes.
    std::string bell = "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(milliseconds) + "]\a";
    ssize_t ignored = ::write(STDOUT_FILENO, bell.data(), bell.size());
    (void)ignored;
  }

  void refresh() override { show(); }
  std::optional<unsigned long long> drawCount() const override { return drawCount_; }

 private:
  // Every byte's cell in one colour, made once: the looks never change while
  // the console lives, and a run writes the same few cells again and again.
  using CellSet = std::array<cchar_t, 256>;

  void makeCells(Colour colour, const terminal_setup::Look& look) {
    CellSet& cells = cellsOf(colour);
    for (std::size_t byte = 0; byte < cells.size(); ++byte) {
      char32_t character = cp437::toUnicode(static_cast<unsigned char>(byte));
      if (!terminal_setup::shownInLocale(character)) character = U'?';
      wchar_t shown[2] = {static_cast<wchar_t>(character), 0};
      setcchar(&cells[byte], shown, look.attributes, look.pair, nullptr);
    }
  }

  CellSet& cellsOf(Colour colour) { return colour == Colour::Bright ? brightCells_ : normalCells_; }

  // A cell as the program wrote it: the byte, and its colour above it. A run
  // writes the same frame again for every individual (blanks over a line and
  // the line again), so only what differs from the last show reaches curses.
  using Cells = std::array<std::uint16_t, kRows * kColumns>;
  static constexpr std::uint16_t kUnknownCell = 0xFFFF;
  static std::uint16_t cellOf(char byte, Colour colour) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(byte) | static_cast<unsigned>(colour) << 8);
  }
  static constexpr std::uint16_t kBlank = ' ' | static_cast<unsigned>(Colour::Normal) << 8;
  static std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + column - 1);
  }
  static Cells filledWith(std::uint16_t cell) {
    Cells cells;
    cells.fill(cell);
    return cells;
  }

  // The cells written since the last show go to curses; the last cell reports
  // an error but is drawn.
  void drawChanges() {
    const std::size_t shown = static_cast<std::size_t>(terminal_setup::shownRows(screen_) * kColumns);
    for (std::size_t at = 0; at < shown; ++at) {
      if (written_[at] == drawn_[at]) continue;
      const std::uint16_t cell = written_[at];
      const Colour colour = (cell >> 8) == static_cast<unsigned>(Colour::Bright) ? Colour::Bright : Colour::Normal;
      mvwadd_wch(screen_.window, static_cast<int>(at) / kColumns, static_cast<int>(at) % kColumns,
                 &cellsOf(colour)[cell & 0xFF]);
      drawn_[at] = cell;
    }
  }

  void show() {
    if (terminal_restore::takeResize()) followSize();
    shownAt_ = Clock::now();
    if (!fits_) return;
    drawChanges();
    wmove(screen_.window, std::min(cursor_.row(), terminal_setup::shownRows(screen_)) - 1, cursor_.column() - 1);
    wrefresh(screen_.window);
  }

  // The terminal has changed its size: the whole screen is drawn again, or,
  // while it is too small, one line says what it needs. Either way the window
  // is written afresh over a cleared terminal.
  void followSize() {
    const terminal_setup::Size size = terminal_setup::followSize(screen_);
    fits_ = roomForScreen(size.width, size.height);
    werase(screen_.window);
    clearok(curscr, TRUE);
    if (fits_) {
      drawn_.fill(kUnknownCell);
      show();
      return;
    }
    const std::string line = tooSmallNow();
    mvwaddnstr(screen_.window, 0, 0, line.c_str(), std::clamp(size.width - 1, 0, static_cast<int>(line.size())));
    wrefresh(screen_.window);
  }

  // Input has ended for good (the terminal was closed without a hangup).
  [[noreturn]] static void terminalGone() {
    terminal_setup::close(std::nullopt);
    std::fputs("notein: the terminal has gone away.\n", stderr);
    std::exit(1);
  }

  terminal_setup::Screen screen_;
  Colour colour_ = Colour::Normal;
  CursorPlace cursor_;
  Clock::time_point shownAt_ = Clock::now();
  bool fits_ = true;  // the terminal is large enough to show the screen
  std::deque<Key> typedAhead_;  // the rest of the keys one typed character gave
  unsigned long long drawCount_ = 0;  // see Console::drawCount
  CellSet normalCells_{}, brightCells_{};
  Cells written_ = filledWith(kBlank);       // what the program wrote
  Cells drawn_ = filledWith(kUnknownCell);   // what curses was given
};

}  // namespace

bool terminalToAskOn() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

int runOnConsole(const std::function<int(Console&)>& program) {
  terminal_setup::chooseLocale();
  if (auto problem = terminal_setup::terminalProblem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  std::optional<terminal_setup::Screen> screen = terminal_setup::open();
  if (!screen) {
    std::fputs("notein: this terminal type is not known here.\n", stderr);
    return 1;
  }
  static bool closesAtExit = false;
  if (!closesAtExit) std::atexit([] { terminal_setup::close(std::nullopt); });
  closesAtExit = true;
  TerminalConsole console(*screen);
  int status = 0;
  try {
    status = program(console);
  } catch (...) {
    terminal_setup::close(std::nullopt);
    throw;
  }
  console.refresh();
  // The last screen stays, with the cursor where the program left it.
  terminal_setup::close(console.cursor());
  return status;
}

}  // namespace console
