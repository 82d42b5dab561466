#include "session/run_report.h"

#include "console/screen.h"

namespace session {

std::string stoppedRunDoneLine(double currentRin) {
  const std::string start = "The run stopped. The text was added to ";
  double lastDone = currentRin - 1;
  if (lastDone < 1) return start + "no RIN.";
  if (lastDone == 1) return start + "RIN 1.";
  return start + "RIN 1 to " + console::plainNumberText(lastDone) + ".";
}

std::string stoppedRunLeftLine(double currentRin) {
  return "RIN " + console::plainNumberText(currentRin) + " kept its note pad as it was; later RINs were not done.";
}

void showStoppedRun(Session& s) {
  console::Console& c = s.screen;
  c.setColour(console::Colour::Normal);
  console::writeAt(c, 20, 10, stoppedRunDoneLine(s.settings.currentRin), console::LineEnd::Ends);
  console::writeAt(c, 21, 10, stoppedRunLeftLine(s.settings.currentRin), console::LineEnd::Ends);
}

}  // namespace session
