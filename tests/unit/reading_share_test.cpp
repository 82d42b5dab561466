// A long reading of the text shows how far it has come: nothing for half a
// second, then the share read at most every 50 ms, and nothing left after.
#include <gtest/gtest.h>

#include "append/progress_screen.h"
#include "console/virtual_console.h"

namespace {

TEST(ReadingShare, ShowsTheShareReadOnlyDuringALongReading) {
  console::VirtualConsole screen;
  std::int64_t now = 1000;
  std::string blank(30, ' ');
  {
    append::ReadingShare share(screen, [&] { return now; });
    now += 499;
    share(10, 100);
    EXPECT_EQ(screen.text(17, 26, 30), blank);  // a short reading shows nothing
    now += 1;
    share(20, 100);
    EXPECT_EQ(screen.rowTrimmed(17), std::string(25, ' ') + "Reading the text: 20 %");
    now += 49;
    share(30, 100);
    EXPECT_EQ(screen.rowTrimmed(17), std::string(25, ' ') + "Reading the text: 20 %");
    now += 1;
    share(100, 100);
    EXPECT_EQ(screen.rowTrimmed(17), std::string(25, ' ') + "Reading the text: 100 %");
  }
  EXPECT_EQ(screen.text(17, 26, 30), blank);
}

}  // namespace
