#include "append/first_pass.h"

#include <algorithm>

#include "append/damage_screen.h"
#include "append/import_run.h"
#include "append/progress_screen.h"
#include "append/text_trial.h"
#include "console/screen.h"
#include "paf/note_pad_check.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;
using session::Session;
using session::Step;

namespace {

constexpr int kColumn = 10;
constexpr std::size_t kRinsShown = 5;

struct RunSurvey {
  std::vector<double> damaged, sameText;
  std::int64_t blocksAll = 0;       // for every pad that is not damaged
  std::int64_t blocksSameText = 0;  // of those, for the pads that already end with the text
  std::int64_t blocksLeft = 0;
};

RunSurvey surveyRun(Session& s, const paf::NotePadScan& scan, paf::NotesFile& notes) {
  RunSurvey survey;
  survey.blocksLeft = std::max<std::int64_t>(0, paf::kMaxBlock - scan.highestBlock);
  TextTrials trials(s);
  for (std::int64_t rin = 1; rin <= scan.lastRin; ++rin) {
    const paf::PadEnd& pad = scan.pad(rin);
    if (pad.damaged()) {
      survey.damaged.push_back(static_cast<double>(rin));
      continue;
    }
    const TextTrial& trial = trials.forPad(pad);
    survey.blocksAll += trial.freshBlocks;
    if (endsWithText(notes, pad, trial)) {
      survey.sameText.push_back(static_cast<double>(rin));
      survey.blocksSameText += trial.freshBlocks;
    }
  }
  return survey;
}

std::string count(std::size_t n) { return std::to_string(n); }

std::string blocksText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " note block" : " note blocks"); }

// The user quits before anything was written.
Step quitBeforeWriting(Session& s) {
  console::ClearScreen(s.screen);
  endImportRun(s, "quit before its first write");
  return session::quit(s, Step::FinishTitled);
}

// S: true; Q: false.
bool skipDamaged(Session& s, const std::vector<double>& damaged) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  console::ErrorBeep(c);
  std::string pads = damaged.size() == 1 ? "1 note pad in this database is damaged: "
                                         : count(damaged.size()) + " note pads in this database are damaged: ";
  console::writeAt(c, 4, kColumn, pads + rinList(damaged) + ".", LineEnd::Ends);
  console::writeAt(c, 5, kColumn, "paf-notes --check lists them. Nothing has been written.", LineEnd::Ends);
  console::ShowHotKeys(c, 7, kColumn, {"<", "S", ">kip them and add the text to every other RIN, or <", "Q", ">uit ?"},
                       LineEnd::Ends);
  return session::askChoice(s, session::Question::DamagedPads, "SsQq", rinList(damaged)) <= 2;
}

enum class SameTextChoice { Skip, Add, Quit };

SameTextChoice askSameText(Session& s, const std::vector<double>& same) {
  console::Console& c = s.screen;
  console::ClearScreen(c);
  std::string who = same.size() == 1 ? "1 individual's notes already end" : count(same.size()) + " individuals' notes already end";
  console::writeAt(c, 4, kColumn, who + " with this text: " + rinList(same) + ".", LineEnd::Ends);
  console::writeAt(c, 5, kColumn, "Adding it again would store it twice there.", LineEnd::Ends);
  console::ShowHotKeys(c, 7, kColumn, {"<", "S", ">kip them, <", "A", ">dd it again, or <", "Q", ">uit ?"}, LineEnd::Ends);
  int choice = session::askChoice(s, session::Question::SameTextInRun, "SsAaQq", rinList(same));
  return choice <= 2 ? SameTextChoice::Skip : choice <= 4 ? SameTextChoice::Add : SameTextChoice::Quit;
}

}  // namespace

Step refuseForBlockLimit(Session& s, std::int64_t needed, std::int64_t left) {
  console::Console& c = s.screen;
  const bool run = session::allIndividuals(s.settings);
  // A run's first pass has a screen of its own; one individual's import says
  // it over its progress screen, as its other refusals do.
  int row = run ? 4 : 10;
  if (run) {
    console::ClearScreen(c);
  } else {
    c.setColour(console::Colour::Normal);
    for (int blank = 10; blank <= 15; ++blank) console::BlankAt(c, blank, 1, console::kColumns - 1);
  }
  console::ErrorBeep(c);
  console::writeAt(c, row, kColumn,
                   std::string(run ? "This run" : "This import") + " cannot finish: it needs " + blocksText(needed) +
                       ", and notes2.dat",
                   LineEnd::Ends);
  console::writeAt(c, row + 1, kColumn,
                   "has " + std::to_string(left) + " left (a notes file holds at most 32767). Nothing was written.",
                   LineEnd::Ends);
  console::ShowHotKeys(c, run ? 7 : 13, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, LineEnd::Ends);
  endImportRun(s, "refused before its first write: it needs " + blocksText(needed) + ", " +
                      std::to_string(left) + " left");
  return Step::RestartWait;
}

std::string rinList(const std::vector<double>& rins) {
  std::string text;
  for (std::size_t i = 0; i < rins.size() && i < kRinsShown; ++i)
    text += (i == 0 ? "RIN " : ", ") + console::plainNumberText(rins[i]);
  if (rins.size() > kRinsShown) text += " and " + count(rins.size() - kRinsShown) + " more";
  return text;
}

bool skippedInRun(const session::ImportRun& run, double rin) {
  return std::binary_search(run.skipped.begin(), run.skipped.end(), rin);
}

std::optional<Step> firstPassOfRun(Session& s, dos::RecordFile& indiv, dos::RecordFile& notesRecords) {
  paf::NotesFile notes(notesRecords);
  paf::NotePadScan scan = paf::scanNotePads(indiv, notes);
  if (scan.headerUndercounts()) {
    endImportRun(s, "refused before its first write: the notes header counts too few blocks");
    showUndercountingHeader(s);
    return Step::RestartWait;
  }
  RunSurvey survey = surveyRun(s, scan, notes);
  // When even skipping every pad it may skip leaves too many blocks, say so first.
  if (survey.blocksAll - survey.blocksSameText > survey.blocksLeft)
    return refuseForBlockLimit(s, survey.blocksAll - survey.blocksSameText, survey.blocksLeft);
  bool asked = false;
  std::vector<double> skipped;
  if (!survey.damaged.empty()) {
    asked = true;
    if (!skipDamaged(s, survey.damaged)) return quitBeforeWriting(s);
    skipped = survey.damaged;
  }
  std::int64_t needed = survey.blocksAll;
  if (!survey.sameText.empty()) {
    asked = true;
    SameTextChoice choice = askSameText(s, survey.sameText);
    if (choice == SameTextChoice::Quit) return quitBeforeWriting(s);
    if (choice == SameTextChoice::Skip) {
      skipped.insert(skipped.end(), survey.sameText.begin(), survey.sameText.end());
      needed -= survey.blocksSameText;
    }
  }
  if (needed > survey.blocksLeft) return refuseForBlockLimit(s, needed, survey.blocksLeft);
  std::sort(skipped.begin(), skipped.end());
  s.run.skipped = skipped;
  if (asked) {
    console::ClearScreen(s.screen);
    showProgressFrame(s.screen, s.settings);
  }
  return std::nullopt;
}

}  // namespace append
