#include "append/first_pass.h"

#include <algorithm>

#include "append/damage_screen.h"
#include "append/import_gate.h"
#include "append/import_run.h"
#include "append/progress_screen.h"
#include "append/text_trial.h"
#include "console/screen.h"
#include "dos/failure_words.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;
using session::SessionSettings;
using session::Step;

namespace {

constexpr int kColumn = 10;
constexpr std::size_t kWidth = console::kColumns - kColumn;  // up to the last column
constexpr std::size_t kRinsShown = 5;
constexpr std::size_t kListRows = 2;

std::string count(std::size_t n) { return std::to_string(n); }

std::string blocksText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " note block" : " note blocks"); }

// Breaks `text` at blanks into rows of at most `width` columns; a word longer
// than a row is cut.
std::vector<std::string> wrapAtBlanks(const std::string& text, std::size_t width) {
  std::vector<std::string> rows;
  std::string row;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t blank = text.find(' ', at);
    std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    at = blank == std::string::npos ? text.size() : blank + 1;
    if (!row.empty() && row.size() + 1 + word.size() > width) {
      rows.push_back(row);
      row.clear();
    }
    row += (row.empty() ? "" : " ") + word;
    while (row.size() > width) {
      rows.push_back(row.substr(0, width));
      row.erase(0, width);
    }
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

// The list's rows from `row` on; returns the row after them.
int writeRows(console::Console& c, int row, const std::vector<std::string>& rows) {
  for (const std::string& text : rows) console::writeAt(c, row++, kColumn, text, LineEnd::Ends);
  return row;
}

// The user quits before anything was written.
PassStop quitBeforeWriting(console::Console& c, SessionSettings& settings) {
  console::ClearScreen(c);
  return {session::quit(settings, Step::FinishTitled), "quit before its first write"};
}

PassStop refused(const std::string& why) { return {Step::RestartWait, "refused before its first write: " + why}; }

// S: true; Q: false.
bool skipDamaged(const session::Answerer& user, const std::vector<double>& damaged) {
  console::Console& c = user.screen;
  console::ClearScreen(c);
  console::ErrorBeep(c);
  std::string pads = damaged.size() == 1 ? "1 note pad in this database is damaged: "
                                         : count(damaged.size()) + " note pads in this database are damaged: ";
  int row = writeRows(c, 4, rinListRows(pads, damaged, ".", kWidth, kListRows));
  console::writeAt(c, row, kColumn, "paf-notes --check lists them. Nothing has been written.", LineEnd::Ends);
  console::ShowHotKeys(c, row + 2, kColumn,
                       {"<", "S", ">kip them and add the text to every other RIN, or <", "Q", ">uit ?"}, LineEnd::Ends);
  return session::askChoice(user, session::Question::DamagedPads, "SsQq", rinList(damaged, kRinsShown)) <= 2;
}

enum class SameTextChoice { Skip, Add, Quit };

SameTextChoice askSameText(const session::Answerer& user, const std::vector<double>& same) {
  console::Console& c = user.screen;
  console::ClearScreen(c);
  std::string who = same.size() == 1 ? "1 individual's notes already end with this text: "
                                     : count(same.size()) + " individuals' notes already end with this text: ";
  int row = writeRows(c, 4, rinListRows(who, same, ".", kWidth, kListRows));
  console::writeAt(c, row, kColumn, "Adding it again would store it twice there.", LineEnd::Ends);
  console::ShowHotKeys(c, row + 2, kColumn, {"<", "S", ">kip them, <", "A", ">dd it again, or <", "Q", ">uit ?"},
                       LineEnd::Ends);
  int choice = session::askChoice(user, session::Question::SameTextInRun, "SsAaQq", rinList(same, kRinsShown));
  return choice <= 2 ? SameTextChoice::Skip : choice <= 4 ? SameTextChoice::Add : SameTextChoice::Quit;
}

// One individual whose notes already end with exactly what this text would
// add: Y adds it again, N leaves everything as it is.
bool addAgain(const session::Answerer& user, double currentRin) {
  console::Console& c = user.screen;
  std::string rin = "RIN " + console::plainNumberText(currentRin);
  console::ShowHotKeys(c, 15, 10, {rin + "'s notes already end with this text. Add it again ? [", "Y", "/N]"},
                       LineEnd::Ends);
  bool yes = session::askChoice(user, session::Question::SameText, "YyNn", rin) <= 2;
  console::BlankAt(c, 15, 1, console::kColumns - 1);
  return yes;
}

// The block limit's screen, for a run over all individuals (`all`) or one.
void showBlockLimit(console::Console& c, bool all, std::int64_t needed, std::int64_t left) {
  // A run's first pass has a screen of its own; one individual's import says
  // it over its progress screen, as its other refusals do.
  int row = all ? 4 : 10;
  if (all) {
    console::ClearScreen(c);
  } else {
    c.setColour(console::Colour::Normal);
    for (int blank = 10; blank <= 15; ++blank) console::BlankAt(c, blank, 1, console::kColumns - 1);
  }
  console::ErrorBeep(c);
  console::writeAt(c, row, kColumn,
                   std::string(all ? "This run" : "This import") + " cannot finish: it needs " + blocksText(needed) +
                       ", and notes2.dat",
                   LineEnd::Ends);
  console::writeAt(c, row + 1, kColumn,
                   "has " + std::to_string(left) + " left (a notes file holds at most 32767). Nothing was written.",
                   LineEnd::Ends);
  console::ShowHotKeys(c, all ? 7 : 13, 25, {"<", "R", ">estart or <", "Q", ">uit ?"}, LineEnd::Ends);
}

PassStop blockLimit(console::Console& c, bool all, std::int64_t needed, std::int64_t left) {
  showBlockLimit(c, all, needed, left);
  return refused("it needs " + blocksText(needed) + ", " + std::to_string(left) + " left");
}

// What refuses the import before any question, if anything; the screens
// say where the run stands by `settings` and its record `run`.
std::optional<PassStop> refusalFirst(console::Console& c, const SessionSettings& settings,
                                     const session::RunRecord& run, const GateFindings& found) {
  if (found.headerUndercounts) {
    showUndercountingHeader(c, settings, run, found.aboveCount);
    return refused("the notes header counts too few blocks" +
                         (found.aboveCount.empty() ? std::string()
                                                   : " for the note pad of RIN " +
                                                         console::plainNumberText(found.aboveCount.front())));
  }
  if (found.headerBelowZero) {
    showHeaderBelowZero(c, settings, run);
    return refused("the notes header counts fewer than 0 blocks");
  }
  if (!found.linksPastEnd.empty()) {
    showLinksPastEnd(c, settings, run, found.firstPastEnd, found.linksPastEnd);
    return refused("the note chain of RIN " + console::plainNumberText(found.linksPastEnd.front()) +
                         " names a block past the end of notes2.dat");
  }
  if (found.repeatFile) {
    showRepeatFileRefused(c, *found.repeatFile, found.workingDirectory);
    const std::string& where = found.workingDirectory;
    return refused("REPEAT.$$$ cannot be made in the working directory" + (where.empty() ? "" : " " + where) + " (" +
                   dos::failureReason(*found.repeatFile) + ")");
  }
  return std::nullopt;
}

// One individual's import, the text under way of a list among them (`list`).
std::optional<PassStop> askForOne(const session::Answerer& user, const SessionSettings& settings,
                                  session::RunRecord& run, std::optional<session::ImportList>& list,
                                  const GateFindings& found) {
  if (found.damagedPad) {
    showDamagedPad(user.screen, settings, run, *found.damagedPad);
    // A list names the pad among its many.
    return refused("the note pad of RIN " + console::plainNumberText(settings.currentRin) + " is damaged");
  }
  if (found.blocksNeeded(false) > found.blocksLeft) {
    PassStop stop = blockLimit(user.screen, false, found.blocksNeeded(false), found.blocksLeft);
    // A list's text counts the blocks its texts before it took.
    if (list)
      stop.ending += " (the text for RIN " + console::plainNumberText(settings.currentRin) +
                     ", after the texts listed before it)";
    return stop;
  }
  if (!found.sameText.empty() && !addAgain(user, settings.currentRin)) {
    // A list goes on with its next text.
    if (list) {
      list->passBy = true;
      return std::nullopt;
    }
    run.declined = true;
    return PassStop{Step::FinishTitled, "not added: the notes already end with this text"};
  }
  return std::nullopt;
}

// A run over all individuals: the RINs it skips go into its record `run`.
std::optional<PassStop> askForAll(const session::Answerer& user, SessionSettings& settings, session::RunRecord& run,
                                  const GateFindings& found) {
  // When even skipping every pad it may skip leaves too many blocks, say so first.
  if (found.blocksNeeded(true) > found.blocksLeft)
    return blockLimit(user.screen, true, found.blocksNeeded(true), found.blocksLeft);
  bool asked = false;
  std::vector<double> skipped;
  if (!found.damaged.empty()) {
    asked = true;
    if (!skipDamaged(user, found.damaged)) return quitBeforeWriting(user.screen, settings);
    skipped = found.damaged;
  }
  bool skipSame = false;
  if (!found.sameText.empty()) {
    asked = true;
    SameTextChoice choice = askSameText(user, found.sameText);
    if (choice == SameTextChoice::Quit) return quitBeforeWriting(user.screen, settings);
    skipSame = choice == SameTextChoice::Skip;
    if (skipSame) skipped.insert(skipped.end(), found.sameText.begin(), found.sameText.end());
  }
  if (found.blocksNeeded(skipSame) > found.blocksLeft)
    return blockLimit(user.screen, true, found.blocksNeeded(skipSame), found.blocksLeft);
  std::sort(skipped.begin(), skipped.end());
  run.skipped = skipped;
  if (asked) {
    console::ClearScreen(user.screen);
    showProgressFrame(user.screen, settings);
  }
  return std::nullopt;
}

// An import without screens answers the line limit here, before the first
// write, for the first pad the text reaches it in: a run over many batches
// that met it only at that pad's turn would stop part way. On the screens
// each such pad shows its own limit screen, which any key passes.
void askLineLimitOfScript(const session::Answerer& user, const std::optional<session::ImportList>& list,
                          const session::RunRecord& run, const std::vector<double>& overLimit) {
  if (!user.given || (list && list->passBy)) return;
  for (double rin : overLimit)
    if (!skippedInRun(run, rin)) {
      session::askKey(user, session::Question::LineLimit, console::numberText(rin));
      return;
    }
}

}  // namespace


std::string rinList(const std::vector<double>& rins, std::size_t shown) {
  std::string text;
  shown = std::min(shown, rins.size());
  if (shown == 0 && !rins.empty()) return count(rins.size()) + (rins.size() == 1 ? " RIN" : " RINs");
  for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? "RIN " : ", ") + console::plainNumberText(rins[i]);
  if (rins.size() > shown) text += " and " + count(rins.size() - shown) + " more";
  return text;
}

std::string rinList(const std::vector<double>& rins) { return rinList(rins, kRinsShown); }

std::vector<std::string> rinListRows(const std::string& lead, const std::vector<double>& rins, const std::string& end,
                                     std::size_t width, std::size_t rows) {
  std::vector<std::string> wrapped;
  for (std::size_t shown = std::min(rins.size(), kRinsShown);; --shown) {
    wrapped = wrapAtBlanks(lead + rinList(rins, shown) + end, width);
    if (wrapped.size() <= rows || shown == 0) break;
  }
  if (wrapped.size() > rows) wrapped.resize(rows);
  return wrapped;
}

bool skippedInRun(const session::RunRecord& run, double rin) {
  return std::binary_search(run.skipped.begin(), run.skipped.end(), rin);
}

std::optional<PassStop> firstPassOfImport(const session::Answerer& user, const RunState& state, ImportRun& run,
                                          dos::RecordFile& indiv, dos::RecordFile& notes, paf::PadEnd& padOfRin) {
  SessionSettings& settings = state.settings;
  session::RunRecord& record = state.record;
  TextTrials trials(*record.text, state.choices.longLines);
  // A list's later texts, under the hold its first text looked under, look
  // at their own pads only.
  const bool laterListed = state.list && run.passedUnderThisHold();
  GateFindings found = laterListed ? inspectListedText(settings, indiv, notes, trials, run.damagedPads())
                                   : inspectImport(state.files, settings, indiv, notes, trials);
  if (found.repeatFileKept) state.repeatFileKept = true;  // the run's end removes it
  if (std::optional<PassStop> refusal = refusalFirst(user.screen, settings, record, found)) return refusal;
  padOfRin = found.padOfRin;
  if (!laterListed) run.notePass(std::move(found.padEnds), std::move(found.damagedPads));
  std::optional<PassStop> stopped = session::allIndividuals(settings)
                                        ? askForAll(user, settings, record, found)
                                        : askForOne(user, settings, record, state.list, found);
  if (!stopped) askLineLimitOfScript(user, state.list, record, found.overLimit);
  return stopped;
}

}  // namespace append
