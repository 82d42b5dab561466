#include "console/windows_setup.h"

#include <atomic>
#include <cstdlib>

#include "console/window_size.h"

namespace console::windows_setup {

namespace {

struct Saved {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0, outputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  CONSOLE_CURSOR_INFO cursor{};
  COORD origin{};
};

Saved saved;
// The control handler runs on a thread of its own: one of it and the main
// thread's way out restores the console, never both.
std::atomic<bool> isOpen{false};
std::atomic<bool> closing{false};

bool consoleHandles(HANDLE& input, HANDLE& output) {
  input = ::GetStdHandle(STD_INPUT_HANDLE);
  output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode) &&
         ::GetConsoleMode(output, &mode);
}

// The console window closed, logoff, shutdown or Ctrl-Break: the console goes
// back as it was before the process ends. The handler stays in place until
// the process ends: taking it away from inside the handler, while Windows
// is calling it, is not safe (under wine it crashes).
BOOL WINAPI onControl(DWORD) {
  closing = true;
  close(std::nullopt);
  return FALSE;  // the default handling ends the process
}

void handleControlOnce() {
  static bool handled = false;
  if (!handled) ::SetConsoleCtrlHandler(onControl, TRUE);
  handled = true;
}

}  // namespace

WindowSize windowSize(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

WindowSize windowSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(output, &info)) return {kColumns, kRows};
  return windowSize(info);
}

std::optional<std::string> consoleProblem() {
  HANDLE input, output;
  if (!consoleHandles(input, output)) return std::string("notein: needs a terminal for its screen and keyboard.");
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(output, &info)) return std::string("notein: cannot tell the size of this terminal.");
  WindowSize size = windowSize(info);
  if (!roomForScreen(size.columns, size.rows)) return tooSmallToStart(size.columns, size.rows);
  return std::nullopt;
}

Screen open() {
  Saved state;
  consoleHandles(state.input, state.output);
  ::GetConsoleMode(state.input, &state.inputMode);
  ::GetConsoleMode(state.output, &state.outputMode);
  ::GetConsoleScreenBufferInfo(state.output, &state.buffer);
  ::GetConsoleCursorInfo(state.output, &state.cursor);
  state.origin = {state.buffer.srWindow.Left, state.buffer.srWindow.Top};
  saved = state;
  isOpen = true;
  handleControlOnce();

  // Keys as they are pressed, Ctrl-C among them, no echo; window size changes
  // reported so that the screen can be drawn again.
  ::SetConsoleMode(state.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  ::SetConsoleMode(state.output, ENABLE_PROCESSED_OUTPUT);
  // Blanks on black over the whole window.
  const SMALL_RECT& window = state.buffer.srWindow;
  DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(state.output, L' ', width, {window.Left, row}, &done);
    ::FillConsoleOutputAttribute(state.output, static_cast<WORD>(Colour::Normal), width, {window.Left, row}, &done);
  }
  return {state.input, state.output, state.origin};
}

bool closingDown() { return closing; }

void close(std::optional<FieldSpot> cursor) {
  if (!isOpen.exchange(false)) return;
  const Saved state = saved;
  ::SetConsoleMode(state.input, state.inputMode);
  ::SetConsoleMode(state.output, state.outputMode);
  ::SetConsoleTextAttribute(state.output, state.buffer.wAttributes);
  ::SetConsoleCursorInfo(state.output, &state.cursor);
  CONSOLE_SCREEN_BUFFER_INFO now;
  if (::GetConsoleScreenBufferInfo(state.output, &now) &&
      (now.dwSize.X != state.buffer.dwSize.X || now.dwSize.Y != state.buffer.dwSize.Y))
    ::SetConsoleScreenBufferSize(state.output, state.buffer.dwSize);
  // The next output of the shell goes below the last screen, or at the cursor
  // the program left.
  COORD place = cursor ? COORD{static_cast<SHORT>(state.origin.X + cursor->column - 1),
                               static_cast<SHORT>(state.origin.Y + cursor->row - 1)}
                       : COORD{state.origin.X, static_cast<SHORT>(state.origin.Y + kRows - 1)};
  ::SetConsoleCursorPosition(state.output, place);
}

}  // namespace console::windows_setup
