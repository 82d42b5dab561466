// The setup: the PAF data directory, the text file and the data check; then,
// after the survey of the text file, the choice between one individual and all
// of them.
#include <optional>

#include "console/screen.h"
#include "session/setup_checks.h"
#include "session/setup_fields.h"
#include "session/steps.h"

namespace session {

using console::Colour;
using console::LineEnd;

namespace {


// A directory longer than a bare drive gets its closing backslash.
std::string withBackslash(std::string directory) {
  if (directory.size() > 2 && directory.back() != '\\') directory += '\\';
  return directory;
}

// The database's label when no database is chosen yet, the text file's two
// when no text file is; each field begins right after its label.
void drawLabels(Session& s) {
  for (const SetupLabel& label : kSetupLabels) {
    const bool asked = label.spot == &SetupSpots::dataDir ? s.settings.indivFile.empty() : s.settings.textFile.empty();
    if (!asked) continue;
    console::writeAt(s.screen, label.row, kLabelColumn, label.text, LineEnd::Keeps);
    s.spots.*label.spot = console::captureSpot(s.screen);
  }
}

// Reads a directory field and shows it as it will be used: with the backslash
// added, or "default" for the current directory. Bright white stays in effect.
std::string readDirectory(console::Console& c, console::FieldSpot spot) {
  std::string typed = console::ReadField(c, spot);
  std::string directory = withBackslash(typed);
  if (directory.empty()) {
    console::writeAt(c, spot.row, spot.column, "default", LineEnd::Ends);
  } else if (directory != typed) {
    console::writeAt(c, spot.row, spot.column, directory, LineEnd::Ends);
  }
  return directory;
}

// The R/Q prompt after a file was not found; true for R.
bool reenterChosen(console::Console& c) {
  console::ShowHotKeys(c, 12, 26, {"<", "R", ">e-enter or <", "Q", ">uit ?"}, LineEnd::Ends);
  return console::WaitChoice(c, "RrQq") <= 2;
}

// After R at the database prompt: the message, the prompt and the field go.
void clearDataDirectory(Session& s) {
  blankMessages(s.screen);
  blankEntry(s, s.spots.dataDir, s.settings.dataDir.size());
  s.settings.dataDir.clear();
}

// Reads the data directory and tests indiv2.dat; true when it is there. A
// failure to open goes to the error route, which comes back at the prompt.
bool databaseFound(Session& s) {
  SessionSettings& v = s.settings;
  v.dataDir = readDirectory(s.screen, s.spots.dataDir);
  nameDataFiles(v);
  return databasePresent(s, v.indivFile);
}

void showDatabaseNotFound(Session& s) {
  console::ErrorBeep(s.screen);
  console::writeAt(s.screen, 10, 22, "PAF DATA not found at " + s.settings.dataDir, LineEnd::Ends);
}

// Asks for the data directory until indiv2.dat is found; nothing then, or the
// step a quit leads to. `atPrompt`: the error route has shown its message.
std::optional<Step> askDatabase(Session& s, bool atPrompt) {
  while (true) {
    if (!atPrompt) {
      if (databaseFound(s)) return std::nullopt;
      showDatabaseNotFound(s);
    }
    atPrompt = false;
    if (!reenterChosen(s.screen)) return quit(s, Step::FinishTitled);
    clearDataDirectory(s);
  }
}

// The empty-name message and its prompt; true for R, after which both text
// fields are asked again. The bad-name message of the entry before may still
// stand on its row: nothing of it stays beside this one.
bool emptyNameReentered(Session& s) {
  console::Console& c = s.screen;
  blankEntry(c, 10, 1);
  console::writeBrightAt(c, 10, 22, "You MUST enter a filename !", LineEnd::Ends);
  console::ShowHotKeys(c, 12, 24, {"<", "R", ">e-enter or <", "Q", ">uit "}, LineEnd::Ends);
  if (console::WaitChoice(c, "RrQq") > 2) return false;
  blankMessages(c);
  blankEntry(s, s.spots.textDir, s.settings.textDir.size());
  return true;
}

// The not-found message and its prompt; true for R.
bool missingTextReentered(Session& s) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  blankEntry(c, 10, 15);
  console::writeBrightAt(c, 10, 22, s.settings.textFile + " not found.", LineEnd::Ends);
  if (!reenterChosen(c)) return false;
  blankMessages(c);
  blankEntry(s, s.spots.textName, s.settings.textName.size());
  blankEntry(s, s.spots.textDir, s.settings.textDir.size());
  s.settings.textDir.clear();
  return true;
}

// Asks for the text directory and name until the text file is found; nothing
// then, or the step a quit leads to.
std::optional<Step> askTextFile(Session& s) {
  SessionSettings& v = s.settings;
  while (true) {
    s.screen.setColour(Colour::Bright);
    v.textDir = readDirectory(s.screen, s.spots.textDir);
    v.textName = console::ReadField(s.screen, s.spots.textName);
    if (v.textName.empty()) {
      if (!emptyNameReentered(s)) return quit(s, Step::FinishUntitled);
      continue;
    }
    v.textFile = v.textDir + v.textName;
    if (textPresent(s, v.textFile)) return std::nullopt;
    if (!missingTextReentered(s)) return quit(s, Step::FinishTitled);
  }
}

// "Is the above data correct ?": Enter counts as yes; keys outside YyNn wait on.
bool dataConfirmed(console::Console& c) {
  console::ShowHotKeys(c, 10, 17, {"Is the above data correct ? [", "Y", "/N] "}, LineEnd::Ends);
  while (true) {
    console::Key key = console::WaitKey(c);
    if (key == console::keys::Enter || console::isKey(key, 'Y')) return true;
    if (console::isKey(key, 'N')) return false;
  }
}

}  // namespace

Step SpecificOrAllQuestion(Session& s) {
  console::Console& c = s.screen;
  console::ShowHotKeys(c, 10, 14, {"Import text to a <", "S", ">pecific rin or to <", "A", ">ll rins ?"},
                       LineEnd::Keeps);
  s.settings.importMode = console::upperKey(console::WaitKey(c));
  if (allIndividuals(s.settings)) return Step::AllConfirm;
  console::writeAt(c, 12, 27, "**  STANDBY  **", LineEnd::Ends);
  console::ClearScreen(c);
  return Step::SelectIndividual;
}

Step setupRestart(Session& s) {
  console::ClearScreen(s.screen);
  SessionSettings& v = s.settings;
  v.indivFile.clear();
  v.notesFile.clear();
  v.textFile.clear();
  v.importMode.clear();
  return Step::Setup;
}

// Which fields are asked follows from the file names kept at entry: an empty
// indivFile asks for the database, an empty textFile for the text file, and a
// kept text file goes straight on to the selection form.
Step SetupScreen(Session& s, Step entry) {
  if (entry == Step::Setup) drawLabels(s);
  if (entry != Step::SetupTextEntry) {
    if (entry == Step::SetupDataReentry || s.settings.indivFile.empty()) {
      if (auto finish = askDatabase(s, entry == Step::SetupDataReentry)) return *finish;
    }
    if (!s.settings.textFile.empty()) return Step::SelectIndividual;
  }
  if (auto finish = askTextFile(s)) return *finish;
  if (!dataConfirmed(s.screen)) return Step::SetupRestart;
  return Step::Survey;
}

Step AllConfirmScreen(Session& s) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  c.setColour(Colour::Normal);
  console::writeAt(c, 4, 18, "You have just request to add " + s.settings.textName, LineEnd::Ends);
  console::writeAt(c, 5, 18, "to ALL INDIVIDUALS in your data base.", LineEnd::Ends);
  console::writeAt(c, 7, 18, "Are your sure this is what you want to do ? ", LineEnd::Ends);
  console::ShowHotKeys(c, 9, 18, {"<", "Y", ">es, <", "R", ">e-enter selection, or <", "Q", ">uit "}, LineEnd::Ends);
  console::Key key = console::upperKey(console::WaitKey(c));
  c.setColour(Colour::Normal);
  console::ClearScreen(c);
  if (key == "Y") {
    s.settings.currentRin = 1;
    return Step::Append;
  }
  if (key == "R") {
    FullReset(s);
    return Step::SetupRestart;
  }
  if (key == "Q") return quit(s, Step::FinishTitled);
  return Step::FinishTitled;
}

}  // namespace session
