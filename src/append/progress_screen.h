#pragma once
// What the user sees while the text goes into a note pad.
#include <cstdint>
#include <functional>

#include "session/answers.h"
#include "session/session.h"

namespace append {

// "** STANDBY **" and the labels of the running count, drawn over the screen
// that led here.
void showProgressFrame(console::Console& c, const session::SessionSettings& settings);
// After every line read: the line count, or in all-individuals mode the RIN.
void showProgress(console::Console& c, const session::SessionSettings& settings);
// showProgress for the lines of one text: what did not change since it was
// last drawn (the RIN, all through one individual's text) is not drawn again.
class ProgressCount {
 public:
  ProgressCount(console::Console& c, const session::SessionSettings& settings) : c_(c), settings_(settings) {}
  void operator()();

 private:
  console::Console& c_;
  const session::SessionSettings& settings_;
  double shown_ = -1;
};
// The RIN once more as the run finishes (all-individuals mode only).
void showFinishingProgress(console::Console& c, const session::SessionSettings& settings);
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
