#pragma once
// What the user is told when a failure stops an all-individuals run.
#include <string>

#include "session/session.h"

namespace session {

// The two lines for a run stopped while working on `currentRin`: the RINs
// before it have the text; its own note pad was left as it was.
std::string stoppedRunDoneLine(double currentRin);
std::string stoppedRunLeftLine(double currentRin);

// Shows both lines at rows 20 and 21, which no screen of the run uses.
void showStoppedRun(Session& s);

}  // namespace session
