#include "append/database_lock.h"

#include "append/append.h"
#include "append/group_commit.h"
#include "console/screen.h"

namespace append {

using console::LineEnd;
using session::Step;

namespace {
// How often the waiting screen tries the lock again.
constexpr int kPollMilliseconds = 200;
}  // namespace

bool takeDatabaseLock(session::Session& s) {
  if (s.databaseLock) return true;
  s.databaseLock = s.files.tryLock(s.settings.indivFile);
  if (s.databaseLock) s.lockHold += 1;
  return s.databaseLock != nullptr;
}

Step DatabaseBusyScreen(session::Session& s) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  console::writeBrightAt(c, 9, 30, "*** PLEASE WAIT ***", LineEnd::Ends);
  console::writeAt(c, 11, 12, "Another copy of the program is writing to this database.", LineEnd::Ends);
  console::writeAt(c, 12, 12, "This import goes on by itself as soon as that copy is done.", LineEnd::Ends);
  console::ShowHotKeys(c, 15, 20, {"Press <", "Q", "> to quit."}, LineEnd::Ends);
  while (true) {
    if (takeDatabaseLock(s)) {
      console::ClearScreen(c);
      return Step::Append;
    }
    std::optional<console::Key> key = c.waitKeyFor(kPollMilliseconds);
    if (key && console::isKey(*key, 'Q')) return session::quit(s, Step::FinishUntitled);
  }
}

bool partOfImportRun(Step step) {
  return step == Step::Append || step == Step::NextIndividual || step == Step::CarryOver;
}

void releaseDatabaseLockOutside(session::Session& s, Step next) {
  if (partOfImportRun(next)) return;
  settleBatch(s);  // what the run worked out reaches the disk while the lock is held
  s.databaseLock.reset();
}

}  // namespace append
