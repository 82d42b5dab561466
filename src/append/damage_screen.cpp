#include "append/damage_screen.h"

#include "console/screen.h"
#include "session/run_report.h"

namespace append {

using console::LineEnd;

namespace {

constexpr int kColumn = 10;

std::string damageWords(const paf::PadEnd& pad) {
  switch (pad.damage) {
    case paf::PadDamage::NegativeLink: return "its chain of note blocks has a link below 0.";
    case paf::PadDamage::PastEnd: return "its chain of note blocks links past the end of notes2.dat.";
    case paf::PadDamage::Loop: return "its chain of note blocks comes back to a block it has passed.";
    case paf::PadDamage::SharedBlock: return "its chain of note blocks runs into the note pad of RIN #";
    case paf::PadDamage::None: break;
  }
  return "";
}

// The rows the message takes, cleared of the progress screen under them.
void clearMessageRows(console::Console& c) {
  c.setColour(console::Colour::Normal);
  for (int row = 10; row <= 15; ++row) console::BlankAt(c, row, 1, console::kColumns - 1);
}

// What every refusal ends with; an all-individuals run past its first RIN also
// says where it stopped (one refused by its first pass never began).
void showNothingWritten(session::Session& s) {
  console::Console& c = s.screen;
  console::writeAt(c, 13, kColumn, "Nothing was written. paf-notes --check shows where.", LineEnd::Ends);
  console::ShowHotKeys(c, 15, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, LineEnd::Ends);
  bool began = s.run.written > 0 || s.settings.currentRin != s.run.firstRin;
  if (session::allIndividuals(s.settings) && began) session::showStoppedRun(s);
}

}  // namespace

void showDamagedPad(session::Session& s, const paf::PadEnd& pad) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  clearMessageRows(c);
  console::ShowHotKeys(c, 10, kColumn, {"The note pad of RIN #", console::numberText(s.settings.currentRin), " is damaged:"},
                       LineEnd::Ends);
  if (pad.damage == paf::PadDamage::SharedBlock)
    console::ShowHotKeys(c, 11, kColumn, {damageWords(pad), console::numberText(static_cast<double>(pad.sharedWithRin))},
                         LineEnd::Ends);
  else
    console::writeAt(c, 11, kColumn, damageWords(pad), LineEnd::Ends);
  showNothingWritten(s);
}

void showUndercountingHeader(session::Session& s) {
  console::Console& c = s.screen;
  console::ErrorBeep(c);
  clearMessageRows(c);
  console::writeAt(c, 10, kColumn, "The header of notes2.dat is damaged: it counts fewer note blocks", LineEnd::Ends);
  console::writeAt(c, 11, kColumn, "than the note pads use, and a new note would overwrite one of them.", LineEnd::Ends);
  showNothingWritten(s);
}

}  // namespace append
