/*
 * Ties the hold on the database to the steps of the program loop: the waiting screen passes on to
 * the import once the run's begin succeeds, and the run is ended when the next step lies outside
 * the import.
 */
#include "append/database_lock.h"

#include "append/append.h"
#include "console/screen.h"

namespace append {

using console::LineEnd;
using session::Step;

namespace {
// How often the waiting screen tries the lock again.
constexpr int kPollMilliseconds = 200;
}  // namespace

Step DatabaseBusyScreen(session::Session& s, ImportRun& run) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  console::writeBrightAt(c, 9, 30, "*** PLEASE WAIT ***", LineEnd::Ends);
  console::writeAt(c, 11, 12, "Another copy of the program is writing to this database.", LineEnd::Ends);
  console::writeAt(c, 12, 12, "This import goes on by itself as soon as that copy is done.", LineEnd::Ends);
  console::ShowHotKeys(c, 15, 20, {"Press <", "Q", "> to quit."}, LineEnd::Ends);
  while (true) {
    // Tried before the first key wait, then after each wait of at most 200 ms; a key other than Q
    // only brings the next try sooner.
    if (run.begin(s.files, s.settings.indivFile)) {
      console::ClearScreen(c);
      return Step::Append;
    }
    std::optional<console::Key> key = c.waitKeyFor(kPollMilliseconds);
    if (key && console::isKey(*key, 'Q')) return session::quit(s, Step::FinishUntitled);
  }
}

// A step added to the import must be named here too, or endRunOutside ends the run on the way to
// it.
bool partOfImportRun(Step step) {
  return step == Step::Append || step == Step::NextIndividual || step == Step::CarryOver;
}

void endRunOutside(const RunState& state, ImportRun& run, Step next) {
  if (!partOfImportRun(next)) run.end(state);
}

}  // namespace append
