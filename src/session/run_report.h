#pragma once
// What the user is told when a failure stops an import: at the foot of the
// screen, under whatever the screen showed.
#include <string>

#include "dos/failure.h"
#include "session/session.h"

namespace session {

// The two lines for a run stopped while working on `currentRin`: the RINs
// before it have the text; its own note pad was left as it was.
std::string stoppedRunDoneLine(double currentRin);
std::string stoppedRunLeftLine(double currentRin);

// Shows both lines at rows 20 and 21, which no screen of the run uses; the
// RINs `run` skipped before `currentRin` are counted apart.
void showStoppedRun(console::Console& c, double currentRin, const RunRecord& run);

// The foot of the screen after a failure without a route of its own: what
// failed, in its own words (row 19); what became of the note pads (rows 20
// and 21); and the keys that go on (row 23). The rest of the screen stays.
void showFailureFoot(Session& s, const dos::Failure& failure);

// "RIN 25" or "RIN 1 to 3217": the RINs whose note pads got the text in the
// run (skipped ones among them aside); empty when none did.
std::string rinsWithText(const RunRecord& run);

// The one line outside a run over all individuals under way: the note pads
// as they were, or the RINs the last import gave the text (one individual's,
// or a run that came to its end before a later step failed).
std::string padsLine(const Session& s);

}  // namespace session
