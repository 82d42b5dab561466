#pragma once
// How large a terminal window must be for the DOS screen, and what the user is
// told when it is not: at the start, and while it is too small during a run.
#include <string>

namespace console {

// Whether a window `width` columns wide and `height` rows high shows every row a screen writes.
bool roomForScreen(int width, int height);
// The refusal when the window is too small at the start.
std::string tooSmallToStart(int width, int height);
// The one line shown while the window is too small during a run; the screen
// comes back when the window is large enough again.
std::string tooSmallNow();

}  // namespace console
