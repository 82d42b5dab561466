// Many random note pads and random texts through the appender: the notes file
// stays sound, the old lines stay, and the new ones follow as the text gives them.
#include <gtest/gtest.h>

#include <random>

#include "append_fixture.h"
#include "append_oracle.h"
#include "database_builder.h"
#include "note_chains.h"
#include "paf/individual_file.h"
#include "paf/notes_file.h"

namespace appendtest {
namespace {

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(engine_); }
  bool chance(int percent) { return upTo(99) < percent; }
  char printable() { return static_cast<char>(0x20 + upTo(0x5F)); }  // 0x20..0x7F
  // A control character that does not end a line or the text.
  char control() {
    static const char kControls[] = "\x01\x02\x07\x08\x09\x0B\x0C\x1B\x1F";
    return kControls[upTo(8)];
  }

  // A line as a text file may hold it: empty, tabs, control and high
  // characters, lengths around the 80 and 253 boundaries and beyond.
  std::string textLine() {
    static const int kLengths[] = {0, 1, 5, 40, 79, 80, 81, 124, 125, 126, 127, 128, 129, 200, 240, 251, 252, 253, 254, 300, 600};
    if (chance(15)) return {};
    std::size_t length = static_cast<std::size_t>(chance(50) ? kLengths[upTo(20)] : upTo(100));
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
      int kind = upTo(99);
      line.push_back(kind < 4 ? '\t' : kind < 6 ? control() : kind < 8 ? static_cast<char>(0x80 + upTo(0x7F)) : printable());
    }
    return line;
  }
  std::vector<std::string> text() {
    int count = chance(10) ? 700 + upTo(100) : upTo(chance(30) ? 120 : 12);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(textLine());
    return lines;
  }
  // Note lines as a sound database holds them (characters 0x20-0x7F only).
  std::vector<std::string> noteLines() {
    std::vector<std::string> lines;
    int count = chance(25) ? 0 : upTo(chance(20) ? 40 : 6);
    for (int i = 0; i < count; ++i) {
      std::string line;
      if (!chance(15))
        for (int c = upTo(chance(20) ? 300 : 60); c >= 0; --c) line.push_back(printable());
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::mt19937 engine_;
};

struct Before {
  std::int32_t highestBlock;
  std::vector<PadText> pads;  // by RIN - 1
  dos::Bytes indiv, notes;
};

std::int32_t highestBlockOf(dos::FileSystem& files) {
  auto records = files.openRecords(kNotes, paf::kNotesRecordLength, dos::Access::Read);
  return paf::NotesFile(*records).readHighestBlock();
}

class AppendPropertyTest : public AppendTest {
 protected:
  Before snapshot(int individuals) {
    Before before{highestBlockOf(files), {}, indiv(), notes()};
    for (int rin = 1; rin <= individuals; ++rin) before.pads.push_back(padText(files, kDataDir, rin));
    return before;
  }

  void checkRun(const Before& before, int individuals, std::int32_t rin, const std::vector<std::string>& text) {
    ASSERT_EQ(paftools::checkNotes(files, kDataDir), std::vector<std::string>{});
    PadText pad = padText(files, kDataDir, rin);
    const PadText& old = before.pads[static_cast<std::size_t>(rin - 1)];
    EXPECT_EQ(checkAppended(old, pad.text, text), "") << ::testing::PrintToString(text);
    // The chain is the old one followed by fresh blocks in order.
    std::vector<std::int32_t> chain = old.blocks;
    for (std::int32_t b = before.highestBlock + 1; chain.size() < pad.blocks.size(); ++b) chain.push_back(b);
    EXPECT_EQ(pad.blocks, chain);
    EXPECT_EQ(highestBlockOf(files), std::max(before.highestBlock, pad.blocks.back()));
    for (int other = 1; other <= individuals; ++other) {
      if (other == rin) continue;
      PadText otherPad = padText(files, kDataDir, other);
      EXPECT_EQ(otherPad.text, before.pads[static_cast<std::size_t>(other - 1)].text) << "RIN " << other;
    }
    // indiv2.dat: at most the notesRef of a new pad.
    dos::Bytes expectedIndiv = before.indiv;
    if (old.blocks.empty()) paf::putInt16(expectedIndiv, static_cast<std::size_t>(rin) * 92 + 90, static_cast<std::int16_t>(chain.front()));
    EXPECT_EQ(indiv(), expectedIndiv);
    // notes2.dat up to the old highest block: the old last block alone changed.
    dos::Bytes now = notes();
    for (std::int32_t b = 1; b <= before.highestBlock; ++b) {
      if (!old.blocks.empty() && b == old.blocks.back()) continue;
      auto at = static_cast<std::ptrdiff_t>(b) * 256;
      ASSERT_TRUE(std::equal(before.notes.begin() + at, before.notes.begin() + at + 256, now.begin() + at)) << b;
    }
  }
};

TEST_F(AppendPropertyTest, RandomPadsAndTexts) {
  Random random(20240501);
  int runs = 0, grown = 0, limited = 0;
  for (int round = 0; round < 160; ++round) {
    paftools::DatabaseBuilder builder;
    int individuals = 1 + random.upTo(4);
    for (int i = 0; i < individuals; ++i) {
      paftools::Person p;
      p.surname = "Name" + std::to_string(i);
      p.notes = random.noteLines();
      builder.add(p);
    }
    builder.write(files, kDataDir);
    // Several appends in turn to the same database, as a session may make.
    for (int turn = 0; turn < 2; ++turn) {
      auto rin = static_cast<std::int32_t>(1 + random.upTo(individuals - 1));
      std::vector<std::string> text = random.text();
      setText(lines(text));
      Before before = snapshot(individuals);
      s.settings.currentRin = rin;
      // Cut lines count their pieces toward the limit, so a key is ready for
      // the limit screen whether it comes or not.
      screen.press("x");
      ASSERT_EQ(append(), session::Step::FinishTitled);
      bool limitReached = s.settings.noteLineCount > 704;
      ASSERT_EQ(screen.keysLeft(), limitReached ? 0u : 1u);
      if (!limitReached) screen.waitKey();
      limited += limitReached;
      checkRun(before, individuals, rin, text);
      if (HasFailure()) {
        ADD_FAILURE() << "round " << round << " turn " << turn << ", RIN " << rin << ", " << text.size() << " lines";
        return;
      }
      ++runs;
      grown += highestBlockOf(files) > before.highestBlock;
    }
  }
  std::printf("[ property ] %d appends, %d took fresh blocks, %d reached the line limit\n", runs, grown, limited);
}

}  // namespace
}  // namespace appendtest
