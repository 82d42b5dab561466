// The one handler of failing file and text operations. It looks at which
// operation of the program failed, and at the kind of failure only to tell a
// database another program holds from one that is not there.
#include "session/error_route.h"

#include <algorithm>

#include "console/screen.h"
#include "session/run_report.h"
#include "session/setup_fields.h"
#include "session/steps.h"

namespace session {

using console::Colour;
using console::LineEnd;

namespace {

// The data directory between two texts, "Path " and " not found" as a rule;
// a database another program holds is not called missing. The longer line of
// that starts further left when a long directory would push its end off the
// row.
Step databaseNotOpened(Session& s, const dos::Failure& failure) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  const bool inUse = failure.cause == dos::Cause::InUse;
  const std::string before = inUse ? "PAF DATA at " : "Path ";
  const std::string after = inUse ? " is in use by another program" : " not found";
  const int length = static_cast<int>(before.size() + s.settings.dataDir.size() + after.size());
  const int column = inUse ? std::max(1, std::min(20, console::kColumns - length)) : 25;
  console::writeAt(c, 10, column, before, LineEnd::Keeps);  // still bright after the field
  c.setColour(Colour::Bright);
  console::writeText(c, s.settings.dataDir, LineEnd::Keeps);
  c.setColour(Colour::Normal);
  console::writeText(c, after, LineEnd::Ends);
  return Step::SetupDataReentry;
}

Step textNotOpened(Session& s) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  console::writeAt(c, 10, 18, "Bad Text Filename please re-enter", LineEnd::Ends);
  blankEntry(s, s.spots.textName, s.settings.textName.size());
  blankEntry(s, s.spots.textDir, s.settings.textDir.size());
  return Step::SetupTextEntry;
}

void notAsciiText(Session& s) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  c.setColour(Colour::Normal);
  console::writeAt(c, 10, 15, "Your file seems to not be an ASCII text file.", LineEnd::Ends);
  console::ShowHotKeys(c, 12, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, LineEnd::Ends);
}

}  // namespace

Step ErrorRoute(Session& s, const dos::Failure& failure) {
  switch (operationOf(failure)) {
    case Operation::DatabaseExistenceTest: return databaseNotOpened(s, failure);
    case Operation::TextExistenceTest: return textNotOpened(s);
    case Operation::TextCleaning: notAsciiText(s); break;
    case Operation::Other: showFailureFoot(s, failure); return Step::RestartWait;
  }
  if (allIndividuals(s.settings)) showStoppedRun(s.screen, s.settings.currentRin, s.run);
  return Step::RestartWait;
}

// Only R and Q act; R starts again from an empty session.
Step RestartWait(Session& s) {
  while (true) {
    console::Key key = console::WaitKey(s.screen);
    if (console::isKey(key, 'R')) {
      FullReset(s);
      return Step::SetupRestart;
    }
    if (console::isKey(key, 'Q')) return quit(s, Step::FinishUntitled);
  }
}

}  // namespace session
