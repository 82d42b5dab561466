/*
 * Registers an exit handler that prompts and blocks for a key when the console window would vanish
 * with the process. The handler gathers the facts when it runs, not when it is registered. It
 * gives the console back first, then asks, so the prompt appears in the restored modes.
 */
#include "console/windows_hold.h"

#include <cstdlib>
#include <string>

#include "console/windows_setup.h"

namespace console::windows_hold {

namespace {

// Keys typed before the message do not answer it: only a key pressed after.
void waitForKey(HANDLE input) {
  ::FlushConsoleInputBuffer(input);
  while (!windows_setup::closingDown()) {
    INPUT_RECORD record;
    DWORD got = 0;
    // A failed read ends the wait; looping on would never see a key.
    if (!::ReadConsoleInputW(input, &record, 1, &got)) return;
    if (got == 1 && answersTheWait(record)) return;
  }
}

void holdWindow() {
  windows_setup::close(std::nullopt);
  if (windows_setup::closingDown() || !windowClosesWithProgram(consoleFacts())) return;
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails on a handle redirected to a file or pipe, so no prompt goes there.
  if (!::GetConsoleMode(input, &mode) || !::GetConsoleMode(output, &mode)) return;
  // On a line of its own, below whatever the program left.
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::wstring message = L"Press any key to close this window.";
  // A cursor at the window's left edge is already on a fresh line and needs no line break.
  if (::GetConsoleScreenBufferInfo(output, &info) && info.dwCursorPosition.X != info.srWindow.Left)
    message.insert(0, L"\r\n");
  DWORD written = 0;
  ::WriteConsoleW(output, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
  waitForKey(input);
}

}  // namespace

bool answersTheWait(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
    case VK_LWIN: case VK_RWIN:
      return false;
    default:
      return true;
  }
}

bool windowClosesWithProgram(const ConsoleFacts& facts) {
  if (facts.processes != 1) return false;
  return !(facts.underWine && facts.hiddenWindow);
}

ConsoleFacts consoleFacts() {
  ConsoleFacts facts;
  // Two slots suffice: with three processes attached the call still returns 3, and a failure
  // returns 0, which does not hold the window.
  DWORD processes[2];
  facts.processes = ::GetConsoleProcessList(processes, 2);
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  facts.underWine = ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  HWND window = ::GetConsoleWindow();
  facts.hiddenWindow = window != nullptr && !::IsWindowVisible(window);
  return facts;
}

void holdWindowAtExit() {
  static bool held = false;
  // Registering twice would prompt twice.
  if (!held) std::atexit(holdWindow);
  held = true;
}

}  // namespace console::windows_hold
