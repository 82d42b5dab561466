#pragma once
// The demo's session: the sample database and letter of `make demo` in a
// folder, and the keys of a whole session over them, step by step.
#include <string>
#include <vector>

#include "programs.h"
#include "pty_terminal.h"

namespace e2e {

// A step of the session: wait for `text` at row, column, then type `keys`.
struct Step {
  int row, column;
  std::string text;
  std::string keys;
};

// The demo's typical import to RIN 25; then a carry-over to the same database
// and text and a name search; then a carry-over with a new text (TEXT\NOTE.TXT)
// for every individual. Every name is relative to the current directory.
extern const std::vector<Step> kDemoSession;

// The sample database in `folder`/PAF (made by the native paf-make), the
// sample letter as LETTER.TXT and a short TEXT/NOTE.TXT.
void makeDemoFolder(const ScratchDirectory& folder);

// One screen as text, each row followed by its brightness ("#" bright): the
// first `rows` rows of the DOS screen.
std::string screenOf(const PtyTerminal& t, int rows = console::kRows);

// The screens of a whole demo session (each where the program waits for the
// step's keys, and the last after it ended) and the program's exit status.
struct DemoRun {
  std::vector<std::string> screens;
  int status = -1;
};
// `programs`' notein in `folder` (made by makeDemoFolder) through every step
// of kDemoSession in a terminal of `launch`'s size; the screens as screenOf
// gives the first `rows` of them, each once the screen has been still for
// `quiet` (wine's console draws in more than one go).
DemoRun runDemoSession(const Programs& programs, const ScratchDirectory& folder, Launch launch,
                       int rows = console::kRows, std::chrono::milliseconds quiet = 300ms);

}  // namespace e2e
