// The brief retries while another program holds a file: how often, how long,
// and when they stop.
#include <gtest/gtest.h>

#include <vector>

#include "dos/brief_retry.h"

namespace {

constexpr unsigned long kHeld = 32;   // a failure that passes
constexpr unsigned long kDenied = 5;  // one that does not

struct Tries {
  std::vector<unsigned long> results;  // of each try, in turn; the last repeats
  int tried = 0;
  int paused = 0;  // milliseconds in all

  unsigned long run() {
    return dos::retriedBriefly(
        [&] { return results[static_cast<std::size_t>(std::min<int>(tried++, static_cast<int>(results.size()) - 1))]; },
        [](unsigned long error) { return error == kHeld; }, [&](int milliseconds) { paused += milliseconds; });
  }
};

TEST(BriefRetry, AHoldThatPassesIsWaitedOut) {
  Tries t{{kHeld, kHeld, 0}};
  EXPECT_EQ(t.run(), 0u);
  EXPECT_EQ(t.tried, 3);
  EXPECT_EQ(t.paused, 2 * dos::kBriefPauseMilliseconds);
}

TEST(BriefRetry, AHoldThatStaysFailsWithinAboutASecond) {
  Tries t{{kHeld}};
  EXPECT_EQ(t.run(), kHeld);
  EXPECT_EQ(t.tried, dos::kBriefTries);
  EXPECT_GE(t.tried, 3);  // a few tries
  EXPECT_GE(t.paused, 500);
  EXPECT_LE(t.paused, 1000);
}

TEST(BriefRetry, SuccessAndOtherFailuresAreTriedOnce) {
  for (unsigned long first : {0ul, kDenied}) {
    Tries t{{first, 0}};
    EXPECT_EQ(t.run(), first);
    EXPECT_EQ(t.tried, 1);
    EXPECT_EQ(t.paused, 0);
  }
  Tries t{{kHeld, kDenied, 0}};  // a hold that turns into another failure stops there
  EXPECT_EQ(t.run(), kDenied);
  EXPECT_EQ(t.tried, 2);
}

}  // namespace
