/*
 * Keeps a tally of the fault points a test loop ran and turns any gap into a gtest failure. Each
 * run is sorted as reached, misfired or past the end as it is reported; the totals are judged in
 * the destructor, so the object must outlive the loop but go before its test ends.
 */
#include "fault_loop.h"

#include <gtest/gtest.h>

#include <utility>

FaultLoop FaultLoop::toTheEnd(std::string what, std::uint64_t first, std::uint64_t lastOperation) {
  return FaultLoop(std::move(what), first, lastOperation, true);
}

FaultLoop FaultLoop::over(std::string what, std::uint64_t first, std::uint64_t last) {
  return FaultLoop(std::move(what), first, last, false);
}

FaultLoop::FaultLoop(std::string what, std::uint64_t first, std::uint64_t last, bool toTheEnd)
    : what_(std::move(what)), first_(first), last_(last), toTheEnd_(toTheEnd) {
  EXPECT_LE(first_, last_) << what_ << ": a loop over no operation";
}

void FaultLoop::ran(std::uint64_t point, bool fired) {
  if (point < first_ || (point > last_ && !toTheEnd_)) {
    ADD_FAILURE() << what_ << ": point " << point << " outside " << first_ << ".." << last_;
  } else if (point > last_) {
    pastTheEnd_ = true;
    EXPECT_FALSE(fired) << what_ << ": the fault past the last operation " << last_ << " fired at " << point
                        << ", so the loop stopped short of the end of the run";
  } else {
    // A misfired point still counts as reached, so the destructor tells a dead fault from a point
    // never run.
    reached_.insert(point);
    if (!fired) misfired_.push_back(point);
  }
}

FaultLoop::~FaultLoop() {
  // For 3..5 the set must hold 5 - 3 + 1 = 3 points; one run twice counts once.
  EXPECT_EQ(reached_.size(), last_ - first_ + 1) << what_ << ": not every point of " << first_ << ".." << last_
                                                  << " was run";
  EXPECT_TRUE(misfired_.empty()) << what_ << ": " << misfired_.size() << " faults did not fire, the first at "
                                 << (misfired_.empty() ? 0 : misfired_.front());
  if (toTheEnd_) {
    EXPECT_TRUE(pastTheEnd_) << what_ << ": no run past the last operation " << last_;
  }
}
