#include "append/progress_screen.h"

#include "text/note_limits.h"
#include "console/screen.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;
using session::allIndividuals;

namespace {
constexpr int kCountColumn = 44;
}

void showProgressFrame(console::Console& c, const session::SessionSettings& settings) {
  console::BlankAt(c, 10, 15, 64);
  console::writeAt(c, 10, 30, "** STANDBY **", LineEnd::Ends);
  if (allIndividuals(settings)) {
    console::writeAt(c, 12, 26, "Adding file: " + settings.textName, LineEnd::Ends);
    console::writeAt(c, 13, 26, "To notes in Rin # ", LineEnd::Ends);
  } else {
    console::writeAt(c, 12, 26, "Processing line # ", LineEnd::Ends);
  }
}

void showProgress(console::Console& c, const session::SessionSettings& settings) {
  if (allIndividuals(settings))
    console::writeAt(c, 13, kCountColumn, console::numberText(settings.currentRin), LineEnd::Keeps);
  else
    console::writeAt(c, 12, kCountColumn, console::numberText(settings.noteLineCount), LineEnd::Keeps);
}

void showFinishingProgress(console::Console& c, const session::SessionSettings& settings) {
  if (allIndividuals(settings)) showProgress(c, settings);
}

void showLineLimit(session::Session& s) {
  console::Console& c = s.screen;
  const session::SessionSettings& settings = s.settings;
  console::ClearScreen(c);
  std::string limit = std::to_string(kNoteLineLimit) + " ";
  std::string rin = console::numberText(settings.currentRin);
  // ShowHotKeys gives every second piece in bright white.
  console::ShowHotKeys(c, 2, 1, {"You have reached the limit of ", limit, "note lines for RIN #", rin},
                       LineEnd::Ends);
  console::ShowHotKeys(c, 4, 1, {"Input from ", settings.textName, " terminated."}, LineEnd::Ends);
  console::writeAt(c, 6, 1, "Press any key to continue ", LineEnd::Ends);
  session::askKey(s, session::Question::LineLimit, rin);
}

void showNoIndividuals(session::Session& s) {
  console::Console& c = s.screen;
  console::writeAt(c, 15, 15, "indiv2.dat holds no individual: no notes were added.", LineEnd::Ends);
  console::writeAt(c, 17, 15, "Press any key to continue ", LineEnd::Ends);
  session::askKey(s, session::Question::NoIndividuals);
}

}  // namespace append
