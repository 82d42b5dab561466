#pragma once
// Taking the terminal over through curses and giving it back: the size check,
// the locale, the colours, the keys, the main screen kept.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#include <curses.h>

#include <optional>
#include <string>

#include "console/console.h"

namespace console::terminal_setup {

// How one of the two colours is drawn.
struct Look {
  attr_t attributes = A_NORMAL;
  short pair = 0;
};

struct Screen {
  WINDOW* window = nullptr;  // 80 columns at the terminal's top left, up to 25 rows
  Look normal, bright;
  bool linuxConsole = false;  // its bell's pitch and length can be set
};

// The terminal's locale, whose character set the screen is written and the
// keys are read in; where it names none (plain ASCII), UTF-8.
void chooseLocale();
// Whether the locale's character set holds `character`: one it lacks is
// shown as "?".
bool shownInLocale(char32_t character);
// Why the program cannot run here (no terminal, one smaller than 80x25), as
// the message for the user; none when it can.
std::optional<std::string> terminalProblem();
// Curses on the terminal, the screen cleared; none for an unknown terminal type.
std::optional<Screen> open();

struct Size {
  int height = 0, width = 0;  // rows and columns (term.h takes the plain words)
};
// The terminal's size as it is now: curses and the window follow it, the
// window keeping 80 columns and as many of the 25 rows as there are.
Size followSize(Screen& screen);
// How many rows of the screen the window shows.
int shownRows(const Screen& screen);
// Gives the terminal back with the last screen left on it; the cursor is put at
// `cursor` when given. Does nothing when the terminal is not open.
void close(std::optional<FieldSpot> cursor);

}  // namespace console::terminal_setup
