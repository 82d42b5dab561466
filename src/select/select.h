#pragma once
// The selection of one individual: the entry of the select/ subsystem. It runs
// the selection form (a typed RIN or a name search) and confirms the candidate,
// setting currentRin; it returns the next step.
#include <string_view>
#include <vector>

#include "session/session.h"

namespace selection {

session::Step selectIndividual(session::Session& s);

// Without the screens, for an import run from the command line:
// whether currentRin is one the form takes (1 to the header's highest RIN;
// lastRin is set to that), and the RINs a name search offers, in RIN order.
bool rinWithinDatabase(session::Session& s);
std::vector<double> rinsNamed(session::Session& s, std::string_view lastName, std::string_view firstName);

}  // namespace selection
