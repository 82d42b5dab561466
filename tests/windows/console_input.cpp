// console_input: starts a program on this helper's console (the test's
// terminal shows it) and writes key events into that console's input, as
// Windows delivers them, for the end-to-end tests under wine. Usage:
//   console_input PROGRAM [ARGUMENTS...]
// The events come from console-input.txt in the current folder: the helper
// takes the file as soon as it appears (removing it) and writes one event for
// each line "DOWN KEY CHARACTER STATE REPEATS" (decimal numbers: 1 pressed or
// 0 released, the virtual key, the UTF-16 character, the control key state,
// the repeat count). It ends with the program's exit status.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const wchar_t kInputFile[] = L"console-input.txt";

// The command line after this helper's own name, as it was given.
std::wstring programCommandLine() {
  std::wstring line = ::GetCommandLineW();
  std::size_t at = 0;
  bool quoted = false;
  while (at < line.size() && (quoted || (line[at] != L' ' && line[at] != L'\t'))) {
    if (line[at] == L'"') quoted = !quoted;
    ++at;
  }
  while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
  return line.substr(at);
}

std::vector<INPUT_RECORD> eventsOf(const std::string& text) {
  std::vector<INPUT_RECORD> events;
  std::istringstream lines(text);
  unsigned long down, key, character, state, repeats;
  while (lines >> down >> key >> character >> state >> repeats) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    event.bKeyDown = down != 0;
    event.wVirtualKeyCode = static_cast<WORD>(key);
    event.wVirtualScanCode = static_cast<WORD>(::MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC));
    event.uChar.UnicodeChar = static_cast<WCHAR>(character);
    event.dwControlKeyState = state;
    event.wRepeatCount = static_cast<WORD>(repeats);
    events.push_back(record);
  }
  return events;
}

// Writes the events of console-input.txt once it is there.
void passInput(HANDLE input) {
  std::ifstream file(kInputFile, std::ios::binary);
  if (!file) return;
  std::stringstream text;
  text << file.rdbuf();
  file.close();
  if (!::DeleteFileW(kInputFile)) return;
  std::vector<INPUT_RECORD> events = eventsOf(text.str());
  DWORD written = 0;
  if (!events.empty()) ::WriteConsoleInputW(input, events.data(), static_cast<DWORD>(events.size()), &written);
}

}  // namespace

int main() {
  std::wstring command = programCommandLine();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
    std::fprintf(stderr, "console_input: cannot start the program (%lu)\n", ::GetLastError());
    return 120;
  }
  HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  while (::WaitForSingleObject(child.hProcess, 50) == WAIT_TIMEOUT) passInput(input);
  DWORD status = 1;
  ::GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
