// The terminal the end-to-end tests read: a wait for a screen the program
// will never draw ends as soon as the program has ended, not at its limit.
#include <gtest/gtest.h>

#include <chrono>

#include "program_run.h"

namespace e2e {
namespace {

class Harness : public ProgramRun {};

TEST_F(Harness, AWaitEndsOnceTheProgramHasEndedWithoutItsScreen) {
  Launch launch;
  launch.arguments = {"--version"};
  auto t = start(launch);
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_FALSE(t->waitForText(12, 30, "a screen never drawn", 120s)) << t->dump();
  // Well short of the limit: the program ends within a few seconds, under wine too.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 60s);
  auto ending = t->waitForExit(1s);
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->status, 0);
  EXPECT_NE(t->output().find("notein"), std::string::npos) << t->dump();  // what it printed is all in
}

}  // namespace
}  // namespace e2e
