#include "session/session.h"

namespace session {

void FullReset(Session& session) {
  session.settings = SessionSettings{};
  session.spots = SetupSpots{};
}

}  // namespace session
