// The console on a real terminal through curses: an 80x25 window at the
// terminal's top left, code page 437 drawn as the characters it stands for.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include "console/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "console/terminal_keys.h"
#include "console/terminal_restore.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
// How often the screen catches up while the program writes without waiting.
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);
constexpr short kNormalPair = 1, kBrightPair = 2;

struct Look {
  attr_t attributes = A_NORMAL;
  short pair = 0;
};

// A capability's text without its padding marks ("$<5>"), for writing it
// ourselves; empty when the terminal lacks it.
std::string capability(const char* text) {
  std::string out;
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) { p = end; continue; }
    }
    out.push_back(*p);
  }
  return out;
}

std::string capabilityNamed(const char* name) { return capability(tigetstr(name)); }

bool isLinuxConsole() { return std::strncmp(termname(), "linux", 5) == 0; }

class TerminalConsole final : public Console {
 public:
  TerminalConsole(WINDOW* window, Look normal, Look bright)
      : window_(window), normal_(normal), bright_(bright), linuxBell_(isLinuxConsole()) {}

  void clear() override {
    werase(window_);
    row_ = column_ = 1;
  }

  void moveTo(int row, int column) override {
    row_ = row < 1 ? 1 : row > kRows ? kRows : row;
    column_ = column < 1 ? 1 : column > kColumns ? kColumns : column;
  }

  void write(std::string_view text) override {
    const Look& look = colour_ == Colour::Bright ? bright_ : normal_;
    for (char byte : text) {
      wchar_t shown[2] = {static_cast<wchar_t>(cp437::toUnicode(static_cast<unsigned char>(byte))), 0};
      cchar_t cell;
      setcchar(&cell, shown, look.attributes, look.pair, nullptr);
      mvwadd_wch(window_, row_ - 1, column_ - 1, &cell);  // the last cell reports an error but is drawn
      if (++column_ > kColumns) {
        column_ = 1;
        if (row_ < kRows) ++row_;
      }
    }
    if (Clock::now() - shownAt_ >= kRefreshInterval) show();
  }

  void newLine() override {
    column_ = 1;
    if (row_ < kRows) ++row_;
  }

  void setColour(Colour colour) override { colour_ = colour; }
  Colour colour() const override { return colour_; }
  FieldSpot cursor() const override { return {row_, column_}; }

  Key waitKey() override {
    show();
    int failures = 0;
    while (true) {
      wint_t code = 0;
      int kind = wget_wch(window_, &code);
      if (kind == ERR) {
        if (terminal_restore::takeResize()) repaint();
        else if (errno != EINTR && ++failures > 100) terminalGone();
        continue;
      }
      failures = 0;
      std::optional<Key> key = kind == KEY_CODE_YES ? keyFromCursesCode(static_cast<int>(code))
                                                    : keyFromCharacter(static_cast<char32_t>(code));
      if (key) return *key;
    }
  }

  void tone(int hertz, int milliseconds) override {
    show();
    if (!linuxBell_) {
      beep();
      return;
    }
    // The Linux console sets the pitch and length of its bell by escapes.
    std::string bell = "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(milliseconds) + "]\a";
    ssize_t ignored = ::write(STDOUT_FILENO, bell.data(), bell.size());
    (void)ignored;
  }

  void refresh() override { show(); }

  FieldSpot endCursor() const { return {row_, column_}; }

 private:
  void show() {
    wmove(window_, row_ - 1, column_ - 1);
    wrefresh(window_);
    shownAt_ = Clock::now();
  }

  void repaint() {
    clearok(curscr, TRUE);
    show();
  }

  [[noreturn]] void terminalGone();

  WINDOW* window_;
  Look normal_, bright_;
  bool linuxBell_;
  Colour colour_ = Colour::Normal;
  int row_ = 1, column_ = 1;
  Clock::time_point shownAt_ = Clock::now();
};

// ---- Setting the terminal up and putting it back ----

std::optional<std::string> terminalProblem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return std::string("notein: needs a terminal for its screen and keyboard.");
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return std::string("notein: cannot tell the size of this terminal.");
  if (size.ws_col < kColumns || size.ws_row < kRows)
    return "notein: needs a terminal of at least 80 columns by 25 rows; this one has " +
           std::to_string(size.ws_col) + " columns by " + std::to_string(size.ws_row) + " rows.";
  return std::nullopt;
}

// Characters above 127 are drawn as Unicode, which needs a UTF-8 locale; one
// is taken when the user's own is something else.
void chooseLocale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  // Only the character set comes from the locale: numbers are shown and carried
  // over with a decimal point, as on DOS.
  std::setlocale(LC_NUMERIC, "C");
}

// The program's screen must stay in the terminal after it ends, as it did on
// DOS, so the alternate screen is left at once and never entered again.
// Curses has already asked for the alternate screen when it starts, so that
// is sent out and answered by leaving it; the screen is drawn afresh next time.
void stayOnMainScreen() {
  std::string leave = capabilityNamed("rmcup");
  for (const char* name : {"smcup", "rmcup"}) {
    char* text = tigetstr(name);
    if (text != nullptr && text != reinterpret_cast<char*>(-1)) text[0] = '\0';
  }
  if (leave.empty()) return;
  wrefresh(stdscr);
  ssize_t ignored = ::write(STDOUT_FILENO, leave.data(), leave.size());
  (void)ignored;
  clearok(curscr, TRUE);
}

// Keys as the cursor keys send them in either cursor mode and on common
// terminals, so that none arrives as a stray Escape.
void knowMoreKeys() {
  struct Extra {
    const char* bytes;
    int code;
  };
  static const Extra kExtras[] = {
      {"\x1b[A", KEY_UP},   {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT},  {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},   {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT},  {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME}, {"\x1b[F", KEY_END},   {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},
      {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END}, {"\x1b[7~", KEY_HOME},  {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},  {"\x1b[3~", KEY_DC},   {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
      {"\x1bOP", KEY_F(1)}, {"\x1bOQ", KEY_F(2)},  {"\x1bOR", KEY_F(3)},   {"\x1bOS", KEY_F(4)},
      {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
      {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
      {"\x1b[[A", KEY_F(1)}, {"\x1b[[B", KEY_F(2)}, {"\x1b[[C", KEY_F(3)}, {"\x1b[[D", KEY_F(4)},
      {"\x1b[[E", KEY_F(5)},
  };
  for (const Extra& extra : kExtras)
    if (key_defined(extra.bytes) == 0) define_key(extra.bytes, extra.code);
}

// Normal white is 7 on black; bright white is bold and, where the terminal has
// sixteen colours, colour 15 as well.
void chooseLooks(Look& normal, Look& bright) {
  normal = {A_NORMAL, 0};
  bright = {A_BOLD, 0};
  if (!has_colors() || start_color() != OK) return;
  use_default_colors();  // curses then leaves the bottom row alone at the end
  init_pair(kNormalPair, COLOR_WHITE, COLOR_BLACK);
  init_pair(kBrightPair, COLORS >= 16 ? 15 : COLOR_WHITE, COLOR_BLACK);
  normal.pair = kNormalPair;
  bright.pair = kBrightPair;
}

// What the signal path writes: plain colours, keypad and cursor as usual, the
// Linux bell back to its own pitch, and a fresh line.
std::string resetBytes() {
  std::string bytes = capabilityNamed("sgr0") + capabilityNamed("rmkx") + capabilityNamed("cnorm");
  if (isLinuxConsole()) bytes += "\x1b[10]\x1b[11]";
  return bytes + "\r\n";
}

struct Terminal {
  SCREEN* screen = nullptr;
  WINDOW* window = nullptr;
  Look normal, bright;
  bool open = false;
};
Terminal terminal;

bool openTerminal() {
  terminal_restore::arm(STDIN_FILENO);
  use_tioctl(TRUE);
  terminal.screen = newterm(nullptr, stdout, stdin);
  if (terminal.screen == nullptr) {
    terminal_restore::disarm();
    return false;
  }
  terminal.open = true;
  stayOnMainScreen();
  raw();
  noecho();
  nonl();
  typeahead(-1);  // draw every screen in full even while keys are waiting
  set_escdelay(25);
  chooseLooks(terminal.normal, terminal.bright);
  terminal.window = newwin(kRows, kColumns, 0, 0);
  keypad(terminal.window, TRUE);
  knowMoreKeys();
  cchar_t blank;
  wchar_t space[2] = {L' ', 0};
  setcchar(&blank, space, terminal.normal.attributes, terminal.normal.pair, nullptr);
  wbkgrndset(terminal.window, &blank);
  werase(terminal.window);
  wnoutrefresh(stdscr);
  terminal_restore::setResetBytes(resetBytes());
  return true;
}

// Leaves the last screen on display with the cursor where the program left it,
// as DOS did when a program ended.
void closeTerminal(std::optional<FieldSpot> cursor) {
  if (!terminal.open) return;
  terminal.open = false;
  bool linux = isLinuxConsole();
  std::string place;
  if (cursor) {
    char* moved = tiparm(tigetstr("cup"), cursor->row - 1, cursor->column - 1);
    place = capability(moved);
  }
  endwin();
  if (linux) place += "\x1b[10]\x1b[11]";
  ssize_t ignored = ::write(STDOUT_FILENO, place.data(), place.size());
  (void)ignored;
  delwin(terminal.window);
  delscreen(terminal.screen);
  terminal.window = nullptr;
  terminal.screen = nullptr;
  terminal_restore::disarm();
}

void TerminalConsole::terminalGone() {
  closeTerminal(std::nullopt);
  std::fputs("notein: the terminal has gone away.\n", stderr);
  std::exit(1);
}

}  // namespace

int runInTerminal(const std::function<int(Console&)>& program) {
  chooseLocale();
  if (auto problem = terminalProblem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  if (!openTerminal()) {
    std::fputs("notein: this terminal type is not known here.\n", stderr);
    return 1;
  }
  static bool closesAtExit = false;
  if (!closesAtExit) std::atexit([] { closeTerminal(std::nullopt); });
  closesAtExit = true;
  TerminalConsole console(terminal.window, terminal.normal, terminal.bright);
  int status = 0;
  try {
    status = program(console);
  } catch (...) {
    closeTerminal(std::nullopt);
    throw;
  }
  console.refresh();
  closeTerminal(console.endCursor());
  return status;
}

}  // namespace console
