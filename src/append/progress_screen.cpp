#include "append/progress_screen.h"

#include <algorithm>
#include <chrono>

#include "text/note_limits.h"
#include "console/screen.h"
#include "session/answers.h"

namespace append {

using console::LineEnd;
using session::allIndividuals;

namespace {
constexpr int kCountColumn = 44;

// Row 10 blanked from column 15 over 64 columns with "** STANDBY **" at
// column 30, as one write: the terminal may show the screen after any write,
// and a run draws this row again for every individual, so a row blanked in
// one write and labelled in the next would show blank whenever it is shown
// between the two.
const std::string kStandbyRow = std::string(15, ' ') + "** STANDBY **" + std::string(36, ' ');

bool beginsRun(const session::SessionSettings& settings) {
  return !allIndividuals(settings) || settings.currentRin <= 1;
}
}  // namespace

void showProgressFrame(console::Console& c, const session::SessionSettings& settings) {
  console::writeAt(c, 10, 15, kStandbyRow, LineEnd::Ends);
  if (allIndividuals(settings)) {
    // Drawn again for every individual of a run: the name after its label
    // without a string made for them.
    console::writeAt(c, 12, 26, "Adding file: ", LineEnd::Keeps);
    console::writeText(c, settings.textName, LineEnd::Ends);
    console::writeAt(c, 13, 26, "To notes in Rin # ", LineEnd::Ends);
  } else {
    console::writeAt(c, 12, 26, "Processing line # ", LineEnd::Ends);
  }
  // Shown at once as a run begins, however soon it ends; later individuals'
  // frames reach the terminal with their running count.
  if (beginsRun(settings)) c.refresh();
}

void ProgressFrame::show(console::Console& c, const session::SessionSettings& settings) {
  const bool standing = allIndividuals(settings) && !beginsRun(settings) && standing_ &&
                        c.drawCount() == standing_ && settings.textName == textName_;
  if (standing) return;
  showProgressFrame(c, settings);
  standing_ = allIndividuals(settings) ? c.drawCount() : std::nullopt;
  textName_ = settings.textName;
}

void showProgress(console::Console& c, const session::SessionSettings& settings) {
  if (allIndividuals(settings))
    console::writeAt(c, 13, kCountColumn, console::numberText(settings.currentRin), LineEnd::Keeps);
  else
    console::writeAt(c, 12, kCountColumn, console::numberText(settings.noteLineCount), LineEnd::Keeps);
}

void ProgressCount::draw() {
  const std::optional<unsigned long long> before = c_.drawCount();
  showProgress(c_, settings_);
  if (frame_) frame_->countDrawn(c_, before);
}

void ProgressCount::operator()() {
  const double count = allIndividuals(settings_) ? settings_.currentRin : settings_.noteLineCount;
  if (count == shown_) return;
  shown_ = count;
  draw();
}

void ProgressCount::finishing(bool over) {
  if (!allIndividuals(settings_)) return;
  if (!over && shown_ == settings_.currentRin) return;
  shown_ = settings_.currentRin;
  draw();
}

void showLineLimit(const session::Answerer& user, const session::SessionSettings& settings) {
  console::Console& c = user.screen;
  console::ClearScreen(c);
  std::string limit = std::to_string(text::kNoteLineLimit) + " ";
  std::string rin = console::numberText(settings.currentRin);
  // ShowHotKeys gives every second piece in bright white.
  console::ShowHotKeys(c, 2, 1, {"You have reached the limit of ", limit, "note lines for RIN #", rin},
                       LineEnd::Ends);
  console::ShowHotKeys(c, 4, 1, {"Input from ", settings.textName, " terminated."}, LineEnd::Ends);
  console::writeAt(c, 6, 1, "Press any key to continue ", LineEnd::Ends);
  session::askKey(user, session::Question::LineLimit, rin);
}

ReadingShare::ReadingShare(console::Console& c, Clock clock) : c_(c), clock_(std::move(clock)), start_(clock_()) {}

ReadingShare::~ReadingShare() {
  if (shownAt_ < 0) return;
  try {
    console::BlankAt(c_, kRow, kColumn, 30);
    c_.refresh();
  } catch (...) {
    // passed over: the screen's own failure shows at its next use
  }
}

void ReadingShare::operator()(std::uint64_t read, std::uint64_t length) {
  std::int64_t now = clock_();
  if (now - start_ < kQuiet || (shownAt_ >= 0 && now - shownAt_ < kEvery)) return;
  shownAt_ = now;
  std::uint64_t share = length == 0 ? 100 : std::min<std::uint64_t>(100, read * 100 / length);
  console::writeAt(c_, kRow, kColumn, "Reading the text:" + console::numberText(static_cast<double>(share)) + "%",
                   LineEnd::Keeps);
  c_.refresh();
}

std::int64_t ReadingShare::steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void showNoIndividuals(const session::Answerer& user) {
  console::Console& c = user.screen;
  console::writeAt(c, 15, 15, "indiv2.dat holds no individual: no notes were added.", LineEnd::Ends);
  console::writeAt(c, 17, 15, "Press any key to continue ", LineEnd::Ends);
  session::askKey(user, session::Question::NoIndividuals);
}

}  // namespace append
