// Whether the console's window closes with the program, so that its last
// screen must wait for a key.
#include "console/windows_hold.h"

#include <gtest/gtest.h>

using console::windows_hold::ConsoleFacts;
using console::windows_hold::windowClosesWithProgram;

TEST(WindowsHold, OnlyAConsoleOfTheProgramAloneClosesWithIt) {
  struct Case {
    ConsoleFacts facts;
    bool closes;
    const char* how;
  };
  const Case kCases[] = {
      {{1, false, false}, true, "double-clicked: the window is the program's alone"},
      {{1, false, true}, true, "alone in a window not shown (a terminal's own window)"},
      {{2, false, false}, false, "started from a command prompt, which stays"},
      {{3, false, false}, false, "started from a script run in a command prompt"},
      {{0, false, false}, false, "no console at all"},
      {{1, true, true}, false, "under wine on the Unix terminal it was started from"},
      {{1, true, false}, true, "under wine in a console of its own"},
      {{2, true, true}, false, "under wine from its command prompt"},
  };
  for (const Case& c : kCases) EXPECT_EQ(windowClosesWithProgram(c.facts), c.closes) << c.how;
}
