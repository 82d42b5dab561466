#include "console/terminal_setup.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <term.h>

#include "console/terminal_restore.h"
#include "console/window_size.h"

namespace console::terminal_setup {
namespace {

constexpr short kNormalPair = 1, kBrightPair = 2;

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A capability's text without its padding marks ("$<5>"), for writing it
// ourselves; empty when the terminal lacks it.
std::string withoutPadding(const char* text) {
  std::string out;
  if (!present(text)) return out;
  for (const char* p = text; *p; ++p) {
    const char* end = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
    if (end) {
      p = end;
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

std::string capability(const char* name) { return withoutPadding(tigetstr(name)); }

void writeOut(const std::string& bytes) {
  ssize_t ignored = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
  (void)ignored;
}

bool isLinuxConsole() { return std::strncmp(termname(), "linux", 5) == 0; }

// Whether curses knows `type` and can clear the screen and place the cursor on
// it: all the DOS screen asks of a terminal.
bool canDrawOn(const char* type, int* colours = nullptr) {
  int status = 0;
  TERMINAL* before = cur_term;
  if (setupterm(type, STDOUT_FILENO, &status) != OK) return false;
  bool can = present(tigetstr("cup")) && present(tigetstr("clear"));
  if (colours) *colours = tigetnum("colors");
  del_curterm(cur_term);
  set_curterm(before);
  return can;
}

// Every terminal that calls itself plain "xterm" today shows sixteen colours,
// though its description admits eight; bright white is colour 15, so the
// fuller description of the same terminal is used for it.
bool xtermWithFewColours(const char* type, int colours) {
  return std::strncmp(type, "xterm", 5) == 0 && colours < 16;
}

// The terminal type to draw with. The screen needs nothing beyond what every
// ANSI terminal does, so where the terminal names no type, or one that cannot
// place the cursor ("dumb"), a common ANSI type serves instead.
std::string terminalType() {
  const char* named = std::getenv("TERM");
  int colours = 0;
  if (named != nullptr && *named != '\0' && canDrawOn(named, &colours)) {
    if (xtermWithFewColours(named, colours) && canDrawOn("xterm-256color")) return "xterm-256color";
    return named;
  }
  for (const char* common : {"xterm-256color", "xterm", "ansi", "vt100"})
    if (canDrawOn(common)) return common;
  return named != nullptr ? named : "";
}

// The program's screen must stay in the terminal after it ends, as it did on
// DOS. Curses has already asked for the alternate screen when it starts, so
// that is sent out and answered by leaving it, and neither is sent again; the
// screen is drawn afresh next time.
void stayOnMainScreen() {
  std::string leave = capability("rmcup");
  for (const char* name : {"smcup", "rmcup"}) {
    char* text = tigetstr(name);
    if (present(text)) text[0] = '\0';
  }
  if (leave.empty()) return;
  wrefresh(stdscr);
  writeOut(leave);
  clearok(curscr, TRUE);
}

// The number pad types digits, as it did on DOS. The keypad mode curses asks
// for also puts the pad into its application mode, where many terminals
// (PuTTY, a vt100) send escape sequences for its digits; the same place in
// that request asks for the numeric mode instead.
void keepNumberPadNumeric() {
  char* request = tigetstr("smkx");
  if (!present(request)) return;
  for (char* at = std::strstr(request, "\x1b="); at != nullptr; at = std::strstr(at, "\x1b=")) at[1] = '>';
}

// Keys as the cursor keys send them in either cursor mode and on common
// terminals, so that none arrives as a stray Escape.
void knowMoreKeys() {
  struct Extra {
    const char* bytes;
    int code;
  };
  static const Extra kExtras[] = {
      {"\x1b[A", KEY_UP},     {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT},   {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},     {"\x1bOB", KEY_DOWN},   {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},
      {"\x1b[H", KEY_HOME},   {"\x1b[F", KEY_END},    {"\x1bOH", KEY_HOME},    {"\x1bOF", KEY_END},
      {"\x1b[1~", KEY_HOME},  {"\x1b[4~", KEY_END},   {"\x1b[7~", KEY_HOME},   {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},    {"\x1b[3~", KEY_DC},    {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
      {"\x1bOP", KEY_F(1)},   {"\x1bOQ", KEY_F(2)},   {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},
      {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},
      {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
      {"\x1b[[A", KEY_F(1)},  {"\x1b[[B", KEY_F(2)},  {"\x1b[[C", KEY_F(3)},   {"\x1b[[D", KEY_F(4)},
      {"\x1b[[E", KEY_F(5)},
  };
  for (const Extra& extra : kExtras)
    if (key_defined(extra.bytes) == 0) define_key(extra.bytes, extra.code);
}

// Whether the user asks for no colours: NO_COLOR set and not empty, as the
// common convention has it.
bool coloursRefused() {
  const char* refusal = std::getenv("NO_COLOR");
  return refusal != nullptr && *refusal != '\0';
}

// Normal white is 7 on black; bright white is bold and, where the terminal has
// sixteen colours, colour 15 as well. Without colours they are the terminal's
// own text, plain and bold.
void chooseLooks(Screen& screen) {
  screen.normal = {A_NORMAL, 0};
  screen.bright = {A_BOLD, 0};
  if (coloursRefused() || !has_colors() || start_color() != OK) return;
  use_default_colors();  // curses then leaves the bottom row alone at the end
  init_pair(kNormalPair, COLOR_WHITE, COLOR_BLACK);
  init_pair(kBrightPair, COLORS >= 16 ? 15 : COLOR_WHITE, COLOR_BLACK);
  screen.normal.pair = kNormalPair;
  screen.bright.pair = kBrightPair;
}

// What the signal path writes: plain colours, keypad and cursor as usual, the
// Linux bell back to its own pitch, and a fresh line.
std::string resetBytes(bool linuxConsole) {
  std::string bytes = capability("sgr0") + capability("rmkx") + capability("cnorm");
  if (linuxConsole) bytes += "\x1b[10]\x1b[11]";
  return bytes + "\r\n";
}

// A locale whose character set is plain ASCII holds no letter of the DOS
// screen; one of its own (ISO-8859-1, KOI8-R) is the terminal's, and is kept.
bool plainAsciiLocale() {
  const char* set = nl_langinfo(CODESET);
  for (const char* ascii : {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646", ""})
    if (std::strcmp(set, ascii) == 0) return true;
  return false;
}

struct Open {
  SCREEN* curses = nullptr;
  Screen screen;
};
std::optional<Open> current;

}  // namespace

void chooseLocale() {
  std::setlocale(LC_ALL, "");
  if (!plainAsciiLocale()) return;
  // No character set chosen (C, POSIX, a locale not installed here): today's
  // terminals speak UTF-8, and the DOS letters need one that holds them.
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool shownInLocale(char32_t character) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) != static_cast<std::size_t>(-1);
}

std::optional<std::string> terminalProblem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return std::string("notein: needs a terminal for its screen and keyboard.");
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::string("notein: cannot tell the size of this terminal.");
  if (size.ws_col == 0 && size.ws_row == 0) {
    // A terminal that has never been given a size (a fresh pseudo-terminal)
    // is taken to be the DOS screen itself, and told so for curses' sake.
    size.ws_row = kRows;
    size.ws_col = kColumns;
    if (ioctl(STDOUT_FILENO, TIOCSWINSZ, &size) != 0) return std::string("notein: cannot set the size of this terminal.");
  }
  if (!roomForScreen(size.ws_col, size.ws_row)) return tooSmallToStart(size.ws_col, size.ws_row);
  return std::nullopt;
}

std::optional<Screen> open() {
  terminal_restore::arm(STDIN_FILENO);
  use_tioctl(TRUE);
  std::string type = terminalType();
  SCREEN* curses = newterm(type.c_str(), stdout, stdin);
  if (curses == nullptr) {
    terminal_restore::disarm();
    return std::nullopt;
  }
  current = Open{curses, {}};
  Screen& screen = current->screen;
  screen.linuxConsole = isLinuxConsole();
  stayOnMainScreen();
  keepNumberPadNumeric();
  raw();  // Ctrl-C is a key, never an end in the middle of a write
  noecho();
  nonl();
  typeahead(-1);  // draw every screen in full even while keys are waiting
  set_escdelay(25);
  chooseLooks(screen);
  screen.window = newwin(std::min(LINES, kRows), kColumns, 0, 0);
  keypad(screen.window, TRUE);
  knowMoreKeys();
  cchar_t blank;
  wchar_t space[2] = {L' ', 0};
  setcchar(&blank, space, screen.normal.attributes, screen.normal.pair, nullptr);
  wbkgrndset(screen.window, &blank);
  werase(screen.window);
  wnoutrefresh(stdscr);
  terminal_restore::setResetBytes(resetBytes(screen.linuxConsole));
  return screen;
}

Size followSize(Screen& screen) {
  winsize now{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) != 0) return {LINES, COLS};
  Size size{now.ws_row, now.ws_col};
  if (size.height == 0 || size.width == 0) return size;  // no room at all: nothing for curses to follow
  resize_term(size.height, size.width);
  if (roomForScreen(size.width, size.height)) wresize(screen.window, std::min(size.height, kRows), kColumns);
  return size;
}

int shownRows(const Screen& screen) { return std::min(getmaxy(screen.window), kRows); }

void close(std::optional<FieldSpot> cursor) {
  if (!current) return;
  Open closing = *current;
  current.reset();
  std::string after;
  const char* cup = tigetstr("cup");
  if (cursor && present(cup))
    after = withoutPadding(tiparm(cup, std::min(cursor->row, shownRows(closing.screen)) - 1, cursor->column - 1));
  if (closing.screen.linuxConsole) after += "\x1b[10]\x1b[11]";
  endwin();
  writeOut(after);
  delwin(closing.screen.window);
  delscreen(closing.curses);
  terminal_restore::disarm();
}

}  // namespace console::terminal_setup
