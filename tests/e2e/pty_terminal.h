#pragma once
// The built program in a pseudo-terminal, its output read through a terminal
// emulator: what a user would see, cell by cell. Every wait has a time limit,
// and the program is killed if it is still running when the test lets go.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include <vector>

#include "console/console.h"

struct VTerm;
struct termios;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;
// Long enough for a machine of two cores busy with other builds and tests,
// and for a program under wine; a wait that is met returns at once.
constexpr auto kWaitLimit = 30s;
// The longest any wait goes on while the program keeps drawing: short of the
// test's own limit, so that a failure still shows the screen.
constexpr auto kWorkLimit = 240s;

struct CellLook {
  int foreground = -1;  // colour index; -1 for the terminal's default
  int background = -1;
  bool bold = false;
  // Bright white as this program draws it: bold, or colour 15.
  bool bright() const { return bold || foreground == 15; }
  // Normal white on black: colour 7 on 0, not bold. Under wine the console's
  // own white on black is drawn in the terminal's default colours.
  bool normal() const {
    return !bold && ((foreground == 7 && background == 0) || (defaultIsNormal && foreground == -1 && background == -1));
  }
  static inline bool defaultIsNormal = false;
};

struct Launch {
  std::string program;
  std::vector<std::string> arguments;  // after the program's name
  std::string directory;  // the program's working directory
  int rows = console::kRows;
  int columns = console::kColumns;
  // Extra environment; TERM is xterm-256color and the locale variables are
  // removed unless set here.
  std::map<std::string, std::string> environment;
  std::vector<std::string> unset;  // variables removed after that, TERM included
  // False: the pseudo-terminal is left without a size (0x0), as a fresh one is;
  // the emulated screen still has `rows` and `columns`.
  bool sizeTold = true;
};

// How the program ended: its exit status, or the signal that stopped it.
struct Ending {
  int status = -1;
  int signal = 0;
  bool exited() const { return signal == 0 && status >= 0; }
};

class PtyTerminal {
 public:
  explicit PtyTerminal(const Launch& launch);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // A DOS key (a character in code page 437, or one of console::keys) typed
  // as the terminal sends it.
  void press(const console::Key& key);
  // Each character of `text` as a key, then optionally Enter.
  void type(std::string_view text);
  void typeLine(std::string_view text);
  // Each of `keys` (digits, "*+,-./=" and "\r" for its Enter) pressed on the
  // number pad, sent as the terminal sends it in the keypad mode the program
  // asked for.
  void pressKeypad(std::string_view keys);
  // Bytes straight to the program's input.
  void send(std::string_view bytes);
  void sendSignal(int signal);
  // The window made `rows` by `columns`, as a user drags it: the program gets
  // SIGWINCH and the emulated screen takes the new size.
  void resize(int rows, int columns);

  // Takes in whatever output has arrived, waiting up to `wait` for some
  // (with NOTEIN_E2E_TRICKLE, a piece of it).
  void pump(std::chrono::milliseconds wait = 0ms);
  // Pumps until `condition` holds; false when the time runs out, or as soon
  // as the program has ended without it.
  // With settlesAfterWaits, what follows at once (wine's console moves the
  // cursor after it draws) is taken in too.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit);
  bool waitForText(int row, int column, std::string_view text, std::chrono::milliseconds limit = kWaitLimit);
  // As waitUntil, for the screen that ends long work the program shows as it
  // goes (a run over thousands of individuals, under wine on a busy machine
  // more than a minute): it fails only once the program has drawn nothing for
  // `still`, or at kWorkLimit.
  bool waitAfterWork(const std::function<bool()>& condition, std::chrono::milliseconds still = kWaitLimit);
  bool waitForTextAfterWork(int row, int column, std::string_view text, std::chrono::milliseconds still = kWaitLimit);
  // Waits until the screen has stopped changing for `quiet`.
  void settle(std::chrono::milliseconds quiet = 150ms);
  // The program's end, reaped; none when it is still running at the limit.
  std::optional<Ending> waitForExit(std::chrono::milliseconds limit = kWaitLimit);
  // The program's peak memory so far (its resident set's high-water mark) in
  // KB, while it runs; 0 when it cannot be read.
  long peakMemoryKb() const;

  // The screen; rows and columns count from 1. Text comes back in code page 437.
  std::string text(int row, int column, int length) const;
  std::string row(int row) const;
  std::string rowTrimmed(int row) const;
  CellLook look(int row, int column) const;
  bool allBright(int row, int column, int length) const;
  bool allNormal(int row, int column, int length) const;
  console::FieldSpot cursor() const;
  std::string dump() const;  // one line per row, for failure messages
  const std::string& output() const { return output_; }  // every byte the program wrote
  bool bellRang() const { return bells_ > 0; }
  // Whether anything but blanks ever stood on row 25, which no screen writes.
  bool lastRowWritten() const { return lastRowWritten_; }
  // For a test that types into row 25 on purpose.
  void allowLastRow() { lastRowAllowed_ = true; }
  // Called as each terminal is let go (the end-to-end tests check row 25 there).
  static inline std::function<void(const PtyTerminal&)> onRelease;
  bool lastRowAllowed() const { return lastRowAllowed_; }
  // The terminal's line settings (echo, line editing) as the program left them.
  int lineSettings(termios& modes) const;

  static inline bool settlesAfterWaits = false;

 private:
  static void onOutput(const char* bytes, std::size_t length, void* self);
  static int onBell(void* self);
  void takeIn(const char* bytes, std::size_t length);
  void drain();  // everything read so far taken in
  static std::size_t trickle();
  void stop();
  bool ended();  // whether the program has ended, reaping it once it has

  pid_t child_ = -1;
  int master_ = -1;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_, columns_;
  std::string output_;
  std::string pending_;  // read from the program, not yet taken in (a cut character waits here)
  std::optional<Ending> ending_;
  int bells_ = 0;
  bool lastRowWritten_ = false;
  bool hungUp_ = false;  // the program's side of the terminal has closed and all of it is read
  bool lastRowAllowed_ = false;
};

// A fresh, empty directory removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Runs a tool to its end with the given arguments in `directory`; returns its
// exit status and leaves what it printed in `printed`. A tool still running
// at `limit` is stopped (status -1).
int runTool(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
            std::string* printed = nullptr, std::chrono::milliseconds limit = kWaitLimit);

}  // namespace e2e
