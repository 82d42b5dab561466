// The progress frame of an all-individuals run is drawn once and left while
// it stands: each later individual draws only its count, unless something
// else was drawn since or the frame names another text. Whatever is left
// undrawn, the screen must show what drawing everything shows.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "append/progress_screen.h"
#include "console/screen.h"
#include "console/virtual_console.h"

namespace {

// A screen that keeps a draw count, as the terminal's does, and counts the
// writes of the frame's first row.
class CountingScreen : public console::VirtualConsole {
 public:
  void clear() override {
    ++draws_;
    VirtualConsole::clear();
  }
  void write(std::string_view text) override {
    ++draws_;
    if (text.find("** STANDBY **") != std::string_view::npos) ++frames_;
    VirtualConsole::write(text);
  }
  std::optional<unsigned long long> drawCount() const override {
    if (!keepsCount_) return std::nullopt;
    return draws_;
  }
  int frames() const { return frames_; }
  bool keepsCount_ = true;

 private:
  unsigned long long draws_ = 0;
  int frames_ = 0;
};

struct FrameCase {
  const char* what;
  // What comes before the import of each RIN (1, 2, 3, 4).
  std::function<void(console::Console&, session::SessionSettings&, int rin)> before;
  bool limitAt3;      // the line limit's screen during RIN 3's import
  int framesDrawn;    // by a screen that keeps a draw count
};

// One all-individuals run over RINs 1 to 4 as the import draws it.
void drawFrameRun(CountingScreen& screen, const FrameCase& c) {
  append::ProgressFrame frame;
  session::SessionSettings set;
  set.importMode = "A";
  set.textName = "LETTER.TXT";
  for (int rin = 1; rin <= 4; ++rin) {
    set.currentRin = rin;
    if (c.before) c.before(screen, set, rin);
    frame.show(screen, set);
    append::ProgressCount count(screen, set, &frame);
    count();
    count();  // a second line: the RIN stands
    const bool limit = c.limitAt3 && rin == 3;
    if (limit) {
      console::ClearScreen(screen);
      console::writeAt(screen, 2, 1, "You have reached the limit", console::LineEnd::Ends);
    }
    count.finishing(limit);
  }
}

TEST(ProgressFrame, DrawnAgainOnlyWhereItNoLongerStands) {
  const FrameCase cases[] = {
      {"nothing between the individuals", nullptr, false, 1},
      {"another screen before RIN 3",
       [](console::Console& c, session::SessionSettings&, int rin) {
         if (rin == 3) console::writeAt(c, 10, 15, "Waiting for the database", console::LineEnd::Ends);
       },
       false, 2},
      {"a cleared screen before RIN 2",
       [](console::Console& c, session::SessionSettings&, int rin) {
         if (rin == 2) console::ClearScreen(c);
       },
       false, 2},
      {"the line limit's screen during RIN 3", nullptr, true, 2},
      {"another text from RIN 4 on",
       [](console::Console&, session::SessionSettings& set, int rin) {
         if (rin == 4) set.textName = "OTHER.TXT";
       },
       false, 2},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    CountingScreen kept, drawn;
    drawn.keepsCount_ = false;  // a console without a count: everything drawn
    drawFrameRun(kept, c);
    drawFrameRun(drawn, c);
    EXPECT_EQ(drawn.frames(), 4);
    EXPECT_EQ(kept.frames(), c.framesDrawn);
    EXPECT_EQ(kept.dump(), drawn.dump());
    EXPECT_EQ(kept.cursor(), drawn.cursor());
  }
}

}  // namespace
