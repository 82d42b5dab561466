/*
 * Words and shows what became of the note pads when an import stops. A run over all individuals is
 * described from the RIN it had reached, other imports from the first and last RIN written in the
 * run record. The text is built by functions that return strings; showStoppedRun and
 * showFailureFoot place it at the foot of the screen.
 */
#include "session/run_report.h"

#include "console/screen.h"
#include "dos/failure_words.h"

namespace session {

// The RIN being worked on does not count as done: 8 gives "RIN 1 to 7.", 2 gives "RIN 1." and 1 or
// 0 gives "no RIN."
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

namespace {

// `line` with the RINs before `beforeRin` that the run chose to skip before it
// began counted apart in front of its full stop: they do not have the text.
std::string withSkipped(std::string line, const RunRecord& run, double beforeRin) {
  // With 3, 5 and 9 skipped and `beforeRin` 8, "RIN 1 to 7." becomes "RIN 1 to 7 (2 skipped)."; 9
  // was not reached, so it is left out.
  std::size_t skipped = 0;
  for (double rin : run.skipped) skipped += rin < beforeRin ? 1 : 0;
  if (skipped > 0 && line.back() == '.')
    line = line.substr(0, line.size() - 1) + " (" + std::to_string(skipped) + " skipped).";
  return line;
}

}  // namespace

void showStoppedRun(console::Console& c, double currentRin, const RunRecord& run) {
  c.setColour(console::Colour::Normal);
  std::string done = withSkipped(stoppedRunDoneLine(currentRin), run, currentRin);
  console::writeAt(c, 20, 10, done, console::LineEnd::Ends);
  console::writeAt(c, 21, 10, stoppedRunLeftLine(currentRin), console::LineEnd::Ends);
}

std::string rinsWithText(const RunRecord& run) {
  // Tested first, since firstRin and lastWrittenRin describe a range only once something was
  // written.
  if (run.written < 1) return "";
  std::string first = "RIN " + console::plainNumberText(run.firstRin);
  if (run.lastWrittenRin == run.firstRin) return first;
  return first + " to " + console::plainNumberText(run.lastWrittenRin);
}

std::string padsLine(const Session& s) {
  const RunRecord& run = s.run;
  if (run.written < 1) return "The note pads are as they were.";
  if (run.written == 1) return rinsWithText(run) + " holds the text; the other note pads are as they were.";
  return withSkipped("The last import added the text to " + rinsWithText(run) + ".", run, run.lastWrittenRin);
}

void showFailureFoot(Session& s, const dos::Failure& failure) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  c.setColour(console::Colour::Normal);
  // Clears the whole foot first, so that no end of a longer earlier line stays beside the new
  // words.
  for (int row = 19; row <= 23; ++row) console::BlankAt(c, row, 1, console::kColumns - 1);
  std::string words = dos::failureWords(failure) + ".";
  // Text from column 10 cut to this length ends at column kColumns - 1, where the blanked part
  // ends too.
  if (words.size() > console::kColumns - 10) words.resize(console::kColumns - 10);
  console::writeAt(c, 19, 10, words, console::LineEnd::Ends);
  if (allIndividuals(s.settings)) showStoppedRun(c, s.settings.currentRin, s.run);
  else console::writeAt(c, 20, 10, padsLine(s), console::LineEnd::Ends);
  console::ShowHotKeys(c, 23, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, console::LineEnd::Ends);
}

}  // namespace session
