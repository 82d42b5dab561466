#pragma once
// What the user sees while the text goes into a note pad.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "session/answers.h"
#include "session/session.h"

namespace append {

// "** STANDBY **" and the labels of the running count, drawn over the screen
// that led here.
void showProgressFrame(console::Console& c, const session::SessionSettings& settings);
// showProgressFrame for each individual of a run: the frame stands on the
// screen from one individual to the next while nothing but the run's count
// is drawn there, so it is drawn again only when something else was drawn
// since (the console's drawCount says so), when it names another text, and
// as the run begins; the screen shows the same either way.
class ProgressFrame {
 public:
  void show(console::Console& c, const session::SessionSettings& settings);
  // The run's count was just drawn; `before` is the drawCount before it.
  void countDrawn(const console::Console& c, std::optional<unsigned long long> before) {
    standing_ = standing_ && before == standing_ ? c.drawCount() : std::nullopt;
  }

 private:
  std::optional<unsigned long long> standing_;  // drawCount while the frame stands as drawn
  std::string textName_;                        // the text the frame names
};
// After every line read: the line count, or in all-individuals mode the RIN.
void showProgress(console::Console& c, const session::SessionSettings& settings);
// showProgress for the lines of one text: what did not change since it was
// last drawn (the RIN, all through one individual's text) is not drawn again.
// In a run the frame under the count hears of each count it draws.
class ProgressCount {
 public:
  ProgressCount(console::Console& c, const session::SessionSettings& settings, ProgressFrame* frame = nullptr)
      : c_(c), settings_(settings), frame_(frame) {}
  void operator()();
  // The RIN once more as an individual's import finishes (all-individuals
  // mode only), unless it stands there as the last thing drawn: `over` says
  // another screen came between (the line limit's).
  void finishing(bool over);

 private:
  void draw();

  console::Console& c_;
  const session::SessionSettings& settings_;
  ProgressFrame* frame_;
  double shown_ = -1;
};
// The 704-line limit for currentRin; waits for any key (or its answer).
void showLineLimit(const session::Answerer& user, const session::SessionSettings& settings);
// All-individuals mode on a database without a single individual record.
void showNoIndividuals(const session::Answerer& user);

// A long reading of the text shows that it is working: from half a second
// on, the share of the file read, at most every 50 ms; the row is blanked
// again when the reading ends.
class ReadingShare {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds
  explicit ReadingShare(console::Console& c, Clock clock = steadyMilliseconds);
  ~ReadingShare();
  ReadingShare(const ReadingShare&) = delete;
  ReadingShare& operator=(const ReadingShare&) = delete;

  void operator()(std::uint64_t read, std::uint64_t length);
  static std::int64_t steadyMilliseconds();

  static constexpr int kRow = 17, kColumn = 26;
  static constexpr std::int64_t kQuiet = 500, kEvery = 50;

 private:
  console::Console& c_;
  Clock clock_;
  std::int64_t start_;
  std::int64_t shownAt_ = -1;
};

}  // namespace append
