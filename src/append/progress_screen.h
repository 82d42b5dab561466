#pragma once
// What the user sees while the text goes into a note pad.
#include "session/session.h"

namespace append {

// "** STANDBY **" and the labels of the running count, drawn over the screen
// that led here.
void showProgressFrame(console::Console& c, const session::SessionSettings& settings);
// After every line read: the line count, or in all-individuals mode the RIN.
void showProgress(console::Console& c, const session::SessionSettings& settings);
// The RIN once more as the run finishes (all-individuals mode only).
void showFinishingProgress(console::Console& c, const session::SessionSettings& settings);
// The 704-line limit; waits for any key.
void showLineLimit(session::Session& s);
// All-individuals mode on a database without a single individual record.
void showNoIndividuals(session::Session& s);

}  // namespace append
