/*
 * Draws the refusals of an import over rows 10 to 15 of the screen already there. Each message
 * beeps, clears those rows, gives its reason from row 10 on and ends with the restart or quit
 * prompt in row 15; the key itself is waited for elsewhere. The messages about damaged pads or a
 * damaged header share their closing rows, which can also tell where a run stopped; the one about
 * REPEAT.$$$ writes its own.
 */
#include "append/damage_screen.h"

#include "append/first_pass.h"
#include "console/screen.h"
#include "dos/failure_words.h"
#include "session/run_report.h"

namespace append {

using console::LineEnd;

namespace {

constexpr int kColumn = 10;
constexpr std::size_t kWidth = console::kColumns - kColumn;  // up to the last column

// A text that may be longer than a row: its end, which says most.
std::string endThatFits(const std::string& text) {
  // The dots take three columns: with a width of 70, a text of 100 characters loses its first 33
  // and keeps its last 67.
  if (text.size() <= kWidth) return text;
  return "..." + text.substr(text.size() - (kWidth - 3));
}

// The words for a shared block stop at the RIN sign because showPadDamage puts the number after
// them; the others are whole sentences. A pad without damage gives an empty string.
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
  // These rows take in the reason (10 to 12), the closing line (13) and the keys (15). A message
  // that grew beyond them would be mixed with what the progress screen left there.
  c.setColour(console::Colour::Normal);
  for (int row = 10; row <= 15; ++row) console::BlankAt(c, row, 1, console::kColumns - 1);
}

// What every refusal ends with; an all-individuals run past its first RIN also
// says where it stopped (one refused by its first pass never began).
void showNothingWritten(console::Console& c, const session::SessionSettings& settings, const session::RunRecord& run) {
  console::writeAt(c, 13, kColumn, "Nothing was written. paf-notes --check shows where.", LineEnd::Ends);
  console::ShowHotKeys(c, 15, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, LineEnd::Ends);
  // A run has begun once something was written or the current RIN has moved off the first: one
  // that started at RIN 1 and stands at 25 counts, even if it has written nothing.
  bool began = run.written > 0 || settings.currentRin != run.firstRin;
  if (session::allIndividuals(settings) && began) session::showStoppedRun(c, settings.currentRin, run);
}

// "The note pad of RIN # 25  is damaged:" and the damage in words.
void showPadDamage(console::Console& c, double rin, const paf::PadEnd& pad) {
  console::ShowHotKeys(c, 10, kColumn, {"The note pad of RIN #", console::numberText(rin), " is damaged:"},
                       LineEnd::Ends);
  if (pad.damage == paf::PadDamage::SharedBlock)
    console::ShowHotKeys(c, 11, kColumn, {damageWords(pad), console::numberText(static_cast<double>(pad.sharedWithRin))},
                         LineEnd::Ends);
  else
    console::writeAt(c, 11, kColumn, damageWords(pad), LineEnd::Ends);
}

}  // namespace

// Names the pad by settings.currentRin, so that must be the individual whose pad was looked at.
void showDamagedPad(console::Console& c, const session::SessionSettings& settings, const session::RunRecord& run,
                    const paf::PadEnd& pad) {
  console::ErrorBeep(c);
  clearMessageRows(c);
  showPadDamage(c, settings.currentRin, pad);
  showNothingWritten(c, settings, run);
}

void showUndercountingHeader(console::Console& c, const session::SessionSettings& settings,
                             const session::RunRecord& run, const std::vector<double>& rins) {
  console::ErrorBeep(c);
  clearMessageRows(c);
  console::writeAt(c, 10, kColumn, "The header of notes2.dat is damaged: it counts fewer note blocks", LineEnd::Ends);
  console::writeAt(c, 11, kColumn, "than the note pads use, and a new note would overwrite one of them.", LineEnd::Ends);
  // The list is held to one row: rinListRows names at most five RINs, fewer where they do not fit,
  // and counts the rest. Its lead is never empty, so there is a first row to take.
  if (!rins.empty())
    console::writeAt(c, 12, kColumn, rinListRows("Note pads with blocks past its count: ", rins, ".", kWidth, 1).front(),
                     LineEnd::Ends);
  showNothingWritten(c, settings, run);
}

void showHeaderBelowZero(console::Console& c, const session::SessionSettings& settings,
                         const session::RunRecord& run) {
  console::ErrorBeep(c);
  clearMessageRows(c);
  console::writeAt(c, 10, kColumn, "The header of notes2.dat is damaged: it counts fewer than 0 blocks,",
                   LineEnd::Ends);
  console::writeAt(c, 11, kColumn, "so no note block can be given out after it.", LineEnd::Ends);
  showNothingWritten(c, settings, run);
}

void showLinksPastEnd(console::Console& c, const session::SessionSettings& settings, const session::RunRecord& run,
                      const paf::PadEnd& first, const std::vector<double>& rins) {
  console::ErrorBeep(c);
  clearMessageRows(c);
  // The RIN comes from the list, not from settings.currentRin, since the pad may belong to another
  // individual than the current one. The list must hold at least one RIN.
  showPadDamage(c, rins.front(), first);
  if (rins.size() > 1) {
    // The first RIN is named above already: of 25, 30 and 41, this row gets 30 and 41.
    std::vector<double> others(rins.begin() + 1, rins.end());
    console::writeAt(c, 12, kColumn, rinListRows("So do the note pads of ", others, ".", kWidth, 1).front(),
                     LineEnd::Ends);
  }
  showNothingWritten(c, settings, run);
}

// Takes no settings or run record and does not point to the check, because the trouble lies in the
// working directory and not in the note pads.
void showRepeatFileRefused(console::Console& c, const dos::Failure& failure, const std::string& directory) {
  console::ErrorBeep(c);
  clearMessageRows(c);
  console::writeAt(c, 10, kColumn, "REPEAT.$$$ cannot be made and removed in the working directory", LineEnd::Ends);
  console::writeAt(c, 11, kColumn, endThatFits(directory.empty() ? "(its name cannot be told)" : directory),
                   LineEnd::Ends);
  std::string why = dos::failureWords(failure) + ".";
  // Cut at its end, whereas the directory above loses its beginning; a reason cut here loses its
  // full stop too.
  if (why.size() > kWidth) why.resize(kWidth);
  console::writeAt(c, 12, kColumn, why, LineEnd::Ends);
  console::writeAt(c, 13, kColumn, "Nothing was written.", LineEnd::Ends);
  console::ShowHotKeys(c, 15, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, LineEnd::Ends);
}

}  // namespace append
