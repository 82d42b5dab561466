// Adding another file, and moving on to the next individual of an
// all-individuals run: the session values that the next pass needs are kept in
// REPEAT.$$$ across a reset of everything else.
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

// Another copy of the program at work in the same directory writes its own
// record there: taken for ours, it would send this run on into that copy's
// database, with this database's note pads in mind. Only the record written
// is read back; its values, `carried`, are then taken as they were written,
// which is what reading the record would give.
void readRepeatFile(Session& s, std::string_view written, SessionSettings& carried) {
  auto text = s.files.openText(kRepeatFile);
  std::string line = text->atEnd() ? std::string() : text->readLine();
  text->close();
  if (written.size() != line.size() + 2 || !written.starts_with(line) || !written.ends_with("\r\n")) throw dos::Failure(dos::FileOp::Read, kRepeatFile, "another program wrote over it");
  takeCarriedValues(carried, s.settings);
}

// Reads the values back. The file stays in place while the run goes on (its
// end removes it) and is deleted otherwise. Should that fail inside an
// all-individuals run, the run's place is put back so that the error route
// can tell which individuals were done.
void restoreFromRepeatFile(Session& s, const SessionSettings& written, std::string_view record,
                           SessionSettings& carried) {
  try {
    readRepeatFile(s, record, carried);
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
  const std::string record = writeRepeatFile(s);
  SessionSettings carried;
  takeCarriedValues(s.settings, carried);
  FullReset(s);
  restoreFromRepeatFile(s, written, record, carried);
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
