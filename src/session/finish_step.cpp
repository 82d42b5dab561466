#include "console/screen.h"
#include "session/run_report.h"
#include "session/steps.h"

namespace session {

using console::LineEnd;

namespace {

// The foot of the screen, when the run's line could not be added to the log.
void showLogFailure(Session& s) {
  if (s.run.logFailure.empty()) return;
  std::string words = "NOTEIN.LOG could not be written: " + s.run.logFailure + ".";
  const auto width = static_cast<std::size_t>(console::kColumns - 1);
  if (words.size() > width) words.resize(width);
  s.screen.setColour(console::Colour::Normal);
  console::writeAt(s.screen, 22, 1, words, LineEnd::Ends);
}

}  // namespace

Step FinishStep(Session& s, Step entry) {
  console::Console& c = s.screen;
  if (entry == Step::FinishTitled) {
    console::ClearScreen(c);
    console::writeBrightAt(c, 2, 32, "** FINISHED **", LineEnd::Ends);
  }
  // Every step closes its own files before it hands over, so nothing is open
  // here to close and no file operation can fail here.
  if (s.settings.quitRequested) return Step::Terminated;
  s.settings.importMode.clear();
  if (s.run.declined && !s.run.active) {
    console::writeAt(c, 5, 11, "Nothing was added: the notes already end with this text.", LineEnd::Ends);
  } else {
    console::writeAt(c, 5, 11, "You have just added an ASCII Text file to your PAF notes", LineEnd::Ends);
    console::writeAt(c, 6, 30, "using NOTEIN.EXE", LineEnd::Ends);
  }
  showLogFailure(s);
  console::ShowHotKeys(c, 8, 20, {"Would you like to add another file [", "Y", "/N] ? "}, LineEnd::Keeps);
  console::Key key = console::WaitKey(c);
  if (console::isKey(key, 'Y')) return Step::CarryOverMenu;
  if (console::isKey(key, 'N')) {
    console::ClearScreen(c);
    return Step::End;
  }
  return Step::Terminated;
}

Step TerminatedScreen(Session& s) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  console::writeBrightAt(c, 2, 34, "* TERMINATED *", LineEnd::Ends);
  if (s.textAdded) {
    // Never that nothing was added when something was.
    console::writeAt(c, 5, 11, "You have just used NOTEIN.EXE and added text to your PAF notes.", LineEnd::Ends);
    std::string rins = rinsWithText(s.run);
    if (!rins.empty()) console::writeAt(c, 6, 11, "The last import added it to " + rins + ".", LineEnd::Ends);
    showLogFailure(s);
    return Step::End;
  }
  console::writeAt(c, 5, 11, "You have just used NOTEIN.EXE but have not entered any text", LineEnd::Ends);
  console::writeAt(c, 6, 27, "files into your PAF notes.", LineEnd::Ends);
  return Step::End;
}

}  // namespace session
