/*
 * Changes session values between steps: clearing settings and field spots, handing over the next
 * listed text with its survey's choices, and formatting local time for the log.
 */
#include "session/session.h"

#include <ctime>

namespace session {

void FullReset(Session& session) {
  session.settings = SessionSettings{};
  session.spots = SetupSpots{};
}

void takeNextListed(Session& session) {
  // Needs importList set and toFollow not empty; the entry is moved out before pop_front destroys
  // it.
  ListedImport next = std::move(session.importList->toFollow.front());
  session.importList->toFollow.pop_front();
  SessionSettings& v = session.settings;
  v.currentRin = next.rin;
  v.textDir = next.textDir;
  v.textName = next.textName;
  v.textFile = v.textDir + v.textName;
  session.textChoice = next.reading;
  session.textChoices = next.choices;
  session.surveyedText = std::move(next.surveyed);
}

std::string clockText() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);  // one thread: the shared result is safe, and it is standard C++
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace session
