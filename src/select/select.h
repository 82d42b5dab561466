#pragma once
// The selection of one individual: the entry of the select/ subsystem. It runs
// the selection form (a typed RIN or a name search) and confirms the candidate,
// setting currentRin; it returns the next step.
#include "session/session.h"

namespace selection {

session::Step selectIndividual(session::Session& s);

}  // namespace selection
