#pragma once
// The selection of one individual: the entry of the select/ subsystem. It runs
// the selection form (a typed RIN or a name search) and confirms the candidate,
// setting currentRin; it returns the next step.
#include <optional>
#include <string>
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

// A name typed in the system's UTF-8 (on the command line) as the name fields
// take it, in code page 437: its letters as the database holds them, a letter
// code page 437 lacks in the plain form a note pad would store it in (\u0141
// as L); bytes that are no UTF-8 go as they are. None when the database can
// hold nothing of it (\u674e, an emoji): it names nobody, and is not the
// first name left out.
std::optional<std::string> typedName(std::string_view utf8);

}  // namespace selection
