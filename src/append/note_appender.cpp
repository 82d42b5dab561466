#include "session/steps.h"

namespace append {

// Placeholder until the appender exists.
session::Step noteAppender(session::Session&) { return session::Step::FinishTitled; }

}  // namespace append
