#include "session/steps.h"

namespace selection {

// Placeholder until the selection form exists.
session::Step selectIndividual(session::Session&) { return session::Step::FinishTitled; }

}  // namespace selection
