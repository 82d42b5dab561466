// Adding another file, and moving on to the next individual of an
// all-individuals run: the session values that the next pass needs are kept in
// REPEAT.$$$ across a reset of everything else.
#include <chrono>
#include <random>
#include <thread>

#include "console/screen.h"
#include "session/repeat_file.h"
#include "session/steps.h"

namespace session {

using console::LineEnd;

namespace {

// Clean-up on a way out through a failure: the first failure is the one that
// goes on to the error route, so a failing removal here (none to remove, or
// it cannot be removed) is passed over.
void removeRepeatFileQuietly(dos::FileSystem& files) {
  try {
    files.remove(kRepeatFile);
  } catch (const dos::Failure&) {
    // passed over: see above
  }
}

// Written in place: a run writes it once per individual, and another
// program's hold on it (a scanner) then never keeps a removal pending.
// The record written, to be read back.
std::string writeRepeatFile(Session& s) {
  std::string record = repeatRecord(s.settings);
  try {
    s.files.rewriteFile(kRepeatFile, record);
    return record;
  } catch (const dos::Failure&) {
    removeRepeatFileQuietly(s.files);
    s.repeatFileKept = false;
    throw;
  }
}

// The carry-over leads on to the next import of the same run.
bool runCarriesOn(const Session& s) { return allIndividuals(s.settings) || s.importList.has_value(); }

// How many times a carry-over writes its record again when another copy of
// the program at work in the same directory (on another database) wrote its
// own record there, or removed the file at its run's end, before this copy
// read it back. From the first such time on, this copy takes turns with the
// other (holdWorkingDirectory); the other takes turns too once one of these
// writings falls between its own writing and reading, which a few hundred
// writings at random moments make sure of.
constexpr int kReadBackTries = 500;
constexpr int kMostPauseMicroseconds = 200;

// Reads the record back into the session values when it is the one
// `written`. Nothing then; otherwise why not, when another program may be
// the cause and writing the record again may help: its own record there, or
// no file at all.
std::optional<dos::Failure> readBackOnce(Session& s, std::string_view written, SessionSettings& carried) {
  std::unique_ptr<dos::TextFile> text;
  try {
    text = s.files.openText(kRepeatFile);
  } catch (const dos::Failure& failure) {
    std::optional<std::uint64_t> there;
    try {
      there = s.files.probeLength(kRepeatFile, dos::Access::Read);
    } catch (const dos::Failure&) {
      throw failure;  // the open's own failure says what is wrong
    }
    if (there) throw;
    return failure;
  }
  std::string line = text->atEnd() ? std::string() : text->readLine();
  text->close();
  if (written.size() != line.size() + 2 || !written.starts_with(line) || !written.ends_with("\r\n"))
    return dos::Failure(dos::FileOp::Read, kRepeatFile, "another program wrote over it");
  takeCarriedValues(carried, s.settings);
  return std::nullopt;
}

// How long a carry-over waits for another copy of the program at work in the
// same directory to write and read back its own record, which takes it a
// moment: a second by the clock, whatever the platform's shortest pause. A
// copy that never lets go (one stopped, or in a debugger) is waited for that
// long only; the reading back then tells whether the record is ours.
constexpr auto kDirectoryWait = std::chrono::seconds(1);
constexpr int kDirectoryPauseMicroseconds = 50;

// Held while REPEAT.$$$ is written and read back, or removed: every copy of
// the program then reads back its own record. Nothing when the wait ran out,
// or, without `wait`, when the lock is taken at the first try.
std::unique_ptr<dos::FileLock> holdWorkingDirectory(dos::FileSystem& files, bool wait = true) {
  const auto until = std::chrono::steady_clock::now() + kDirectoryWait;
  for (;;) {
    if (std::unique_ptr<dos::FileLock> lock = files.tryLockWorkingDirectory()) return lock;
    if (!wait || std::chrono::steady_clock::now() >= until) return nullptr;
    std::this_thread::sleep_for(std::chrono::microseconds(kDirectoryPauseMicroseconds));
  }
}

// A carry-over's hold: once one wait ran out, the copy holding the lock is
// not letting go, and waiting a second at every try and every individual
// would hold a run up for minutes; the lock is then tried once, until it is
// taken again.
std::unique_ptr<dos::FileLock> holdForCarryOver(Session& s) {
  std::unique_ptr<dos::FileLock> held = holdWorkingDirectory(s.files, !s.directoryWaitRanOut);
  s.directoryWaitRanOut = held == nullptr;
  return held;
}

void pauseAMoment() {
  static std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> moment(0, kMostPauseMicroseconds);
  std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
}

// Taken for ours, another copy's record would send this run on into that
// copy's database, with this database's note pads in mind: only the record
// written is read back, written again as often as another copy came between.
// Its values, `carried`, are then taken as they were written, which is what
// reading the record would give. Once another copy came between, this one
// takes turns with it (`held`), from then on for every carry-over.
void readRepeatFile(Session& s, std::string_view written, SessionSettings& carried,
                    std::unique_ptr<dos::FileLock>& held) {
  for (int tries = 1;; ++tries) {
    std::optional<dos::Failure> notOurs = readBackOnce(s, written, carried);
    if (!notOurs) return;
    if (tries == kReadBackTries) throw *notOurs;
    s.repeatFileShared = true;
    if (!held) held = holdForCarryOver(s);
    pauseAMoment();
    s.files.rewriteFile(kRepeatFile, written);
  }
}

// Reads the values back. The file stays in place while the run goes on (its
// end removes it) and is deleted otherwise. Should that fail inside an
// all-individuals run, the run's place is put back so that the error route
// can tell which individuals were done.
void restoreFromRepeatFile(Session& s, const SessionSettings& written, std::string_view record,
                           SessionSettings& carried, std::unique_ptr<dos::FileLock>& held) {
  try {
    readRepeatFile(s, record, carried, held);
    if (runCarriesOn(s)) s.repeatFileKept = true;
    else s.files.remove(kRepeatFile);
  } catch (const dos::Failure&) {
    removeRepeatFileQuietly(s.files);
    s.repeatFileKept = false;
    if (allIndividuals(written)) {
      s.settings.importMode = written.importMode;
      s.settings.currentRin = written.currentRin;
    }
    throw;
  }
}


}  // namespace

std::optional<dos::Failure> tryRepeatFile(dos::FileSystem& files, const SessionSettings& settings, bool keep) {
  const auto held = holdWorkingDirectory(files);
  try {
    files.rewriteFile(kRepeatFile, repeatRecord(settings));
  } catch (const dos::Failure& failure) {
    removeRepeatFileQuietly(files);
    return failure;
  }
  if (keep) return std::nullopt;
  try {
    files.remove(kRepeatFile);
  } catch (const dos::Failure& failure) {
    removeRepeatFileQuietly(files);  // refused all the same, but nothing left behind
    return failure;
  }
  return std::nullopt;
}

void releaseRepeatFile(dos::FileSystem& files, bool& kept) noexcept {
  if (!kept) return;
  kept = false;
  try {
    const auto held = holdWorkingDirectory(files);
    files.remove(kRepeatFile);
  } catch (...) {
    try {
      files.remove(kRepeatFile);  // once more, as a carry-over tries it
    } catch (...) {
      // passed over: see repeat_file.h
    }
  }
}

Step CarryOverMenu(Session& s) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  static const char* const kChoices[] = {
      "> Same Data Base, Same Text File ? ",
      "> Same Data Base, New Text File ? ",
      "> New Data Base, Same Text File ? ",
      "> New Data Base, New Text File ? ",
  };
  for (int i = 0; i < 4; ++i) {
    console::writeBrightAt(c, 2 + i, 15, std::string(1, static_cast<char>('1' + i)), LineEnd::Keeps);
    console::writeText(c, kChoices[i], LineEnd::Ends);
  }
  console::writeAt(c, 7, 15, "Select choice by number ", LineEnd::Ends);
  int choice = console::WaitChoice(c, "1234");
  if (choice == 2 || choice == 4) s.settings.textFile.clear();
  if (choice == 3 || choice == 4) s.settings.indivFile.clear();
  return Step::CarryOver;
}

Step CarryOver(Session& s) {
  // Of the values written, the way back from a failure needs the run's place.
  SessionSettings written;
  written.importMode = s.settings.importMode;
  written.currentRin = s.settings.currentRin;
  {
    // Alone in this folder, a carry-over takes no turns: a lock per
    // individual would cost a run over many of them time for nothing.
    std::unique_ptr<dos::FileLock> held = s.repeatFileShared ? holdForCarryOver(s) : nullptr;
    const std::string record = writeRepeatFile(s);
    SessionSettings carried;
    takeCarriedValues(s.settings, carried);
    FullReset(s);
    restoreFromRepeatFile(s, written, record, carried, held);
  }
  SessionSettings& v = s.settings;
  if (runCarriesOn(s)) return Step::Append;  // the next individual, on the same screen
  v.currentRin = 0;
  v.lastRin = 0;
  v.noteLineCount = 0;
  v.importMode.clear();
  v.textName.clear();
  console::ClearScreen(s.screen);
  return Step::Setup;
}

// The end of one text's import in a run over a list: its next text and RIN.
Step nextIndividual(Session& s) {
  if (!s.importList || s.importList->toFollow.empty()) {
    s.settings.currentRin += 1;
    return Step::CarryOver;
  }
  takeNextListed(s);
  return Step::CarryOver;
}

}  // namespace session
