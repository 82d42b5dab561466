#include "session/steps.h"

namespace append {

// Placeholder until the survey exists.
std::optional<session::Step> textFileSurvey(session::Session&) { return std::nullopt; }

}  // namespace append
