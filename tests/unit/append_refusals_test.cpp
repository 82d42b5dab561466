// Runs that fail before anything is written: the files stay exactly as they were.
#include <gtest/gtest.h>

#include "append_fixture.h"
#include "session/error_route.h"

namespace appendtest {
namespace {

// A case either fails (through the error route, by `operation`) or is refused
// with a message of its own (`message`: rows 10 and 11 from column 10).
struct RefusalCase {
  std::string name;
  std::vector<std::int16_t> notesRefs;
  dos::Bytes header;
  Blocks blocks;
  std::string text;
  double rin;
  session::Operation operation;
  std::vector<std::string> message = {};
};

const Blocks kPad = {{1, noteBlock(0, storedText({"Kept"}))}};

// Two blocks' worth of text.
std::string twoBlocksOfText() { return lines(std::vector<std::string>(6, std::string(100, 't'))); }

std::vector<std::string> damagedPad(const std::string& rin, const std::string& why) {
  return {"The note pad of RIN # " + rin + "  is damaged:", why};
}
std::vector<std::string> blockLimit(const std::string& needed, int left) {
  return {"This import cannot finish: it needs " + needed + ", and notes2.dat",
          "has " + std::to_string(left) + " left (a notes file holds at most 32767). Nothing was written."};
}
const std::vector<std::string> kLoop = {"its chain of note blocks comes back to a block it has passed."};
const std::vector<std::string> kUndercount = {
    "The header of notes2.dat is damaged: it counts fewer note blocks",
    "than the note pads use, and a new note would overwrite one of them."};
const std::vector<std::string> kBelowZero = {
    "The header of notes2.dat is damaged: it counts fewer than 0 blocks,",
    "so no note block can be given out after it."};
const std::string kNegative = "its chain of note blocks has a link below 0.";
const std::string kPastEnd = "its chain of note blocks links past the end of notes2.dat.";

std::vector<RefusalCase> refusalCases() {
  using session::Operation;
  return {
      // A NUL byte: a word-processor or UTF-16 file, refused as not ASCII.
      {"NulByteInALine", {1}, notesHeader(1), kPad, std::string("fine\r\nbad\0line\r\n", 16), 1,
       Operation::TextCleaning},
      // UTF-16 without its byte-order mark is no text that can be told.
      {"Utf16TextWithoutItsMark", {0}, notesHeader(1), kPad, std::string("H\0i\0\r\0\n\0", 8), 1,
       Operation::TextCleaning},
      {"ChainComingBackToAnEarlierBlock", {1}, notesHeader(3),
       {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(3, dos::Bytes(254, 'b'))},
        {3, noteBlock(2, storedText({"c"}))}},
       lines({"x"}), 1, Operation::Other, damagedPad("1", kLoop[0])},
      {"BlockLinkingToItself", {1}, notesHeader(1), {{1, noteBlock(1, storedText({"a"}))}}, lines({"x"}), 1,
       Operation::Other, damagedPad("1", kLoop[0])},
      {"NegativeNotesRef", {-3}, notesHeader(1), kPad, lines({"x"}), 1, Operation::Other, damagedPad("1", kNegative)},
      {"NegativeNextBlock", {1}, notesHeader(1), {{1, noteBlock(-1, storedText({"a"}))}}, lines({"x"}), 1,
       Operation::Other, damagedPad("1", kNegative)},
      // The file holds blocks 1 and 2; a link to 30000 or a notesRef of 32767
      // would grow it by megabytes and leave the text where no reader finds it.
      {"NextBlockPastTheEnd", {1}, notesHeader(2),
       {{1, noteBlock(30000, dos::Bytes(254, 'a'))}, {2, noteBlock(0, storedText({"b"}))}}, lines({"x"}), 1,
       Operation::Other, damagedPad("1", kPastEnd)},
      {"NotesRefPastTheEnd", {1, 32767}, notesHeader(1), kPad, lines({"x"}), 2, Operation::Other,
       damagedPad("2", kPastEnd)},
      // The header counts more blocks than the file holds: a link within the
      // count but past the end is still damage.
      {"LinkWithinTheCountPastTheEnd", {1}, notesHeader(9), {{1, noteBlock(4, dos::Bytes(254, 'a'))}}, lines({"x"}),
       1, Operation::Other, damagedPad("1", kPastEnd)},
      {"BlockInTwoChains", {1, 1}, notesHeader(1), kPad, lines({"x"}), 2, Operation::Other,
       damagedPad("2", "its chain of note blocks runs into the note pad of RIN # 1")},
      // The header does not count block 2 as used; a pad that grows would be
      // given block 2 again.
      {"GrowingChainPastHighestBlock", {1}, notesHeader(1),
       {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(0, storedText({"b"}))}}, twoBlocksOfText(), 1,
       Operation::Other, kUndercount},
      {"GrowingPadWhoseOnlyBlockTheHeaderMisses", {1}, notesHeader(0), {{1, noteBlock(0, storedText({"a"}))}},
       twoBlocksOfText(), 1, Operation::Other, kUndercount},
      // Even a pad that would stay in its last block: the header is damaged.
      {"PadStayingInABlockTheHeaderMisses", {1}, notesHeader(""), {{1, noteBlock(0, storedText({"a"}))}},
       lines({"b"}), 1, Operation::Other, kUndercount},
      // Another individual's pad holds the block a new pad would be given.
      {"NewPadGivenABlockAnotherPadHolds", {1, 0}, notesHeader("1"),
       {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(0, storedText({"b"}))}}, lines({"x"}), 2,
       Operation::Other, kUndercount},
      // A count below 0 gives out no block, with notes or without.
      {"HeaderBelowZeroWithoutNotes", {0, 0}, notesHeader("-5"), {}, lines({"x"}), 1, Operation::Other, kBelowZero},
      {"HeaderBelowZeroOfAFileWithoutBlocks", {0}, notesHeader("-1"), {}, "", 1, Operation::Other, kBelowZero},
      // The text tried first: the blocks it needs against those left.
      {"NewPadPastTheBlockLimit", {0}, notesHeader(32767), kPad, "", 1, Operation::Other, blockLimit("1 note block", 0)},
      {"GrowingPastTheBlockLimit", {0}, notesHeader(32766), kPad, twoBlocksOfText(), 1, Operation::Other,
       blockLimit("3 note blocks", 1)},
      {"ExistingPadGrowingPastTheBlockLimit", {1}, notesHeader(32767), kPad, twoBlocksOfText(), 1, Operation::Other,
       blockLimit("2 note blocks", 0)},
      {"RinPastTheEndOfTheFile", {0, 0}, notesHeader(1), kPad, lines({"x"}), 3, Operation::Other},
      {"RinZeroIsTheHeader", {0}, notesHeader(1), kPad, lines({"x"}), 0, Operation::Other},
  };
}

class RefusalTest : public AppendTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, FailsAndChangesNothing) {
  const RefusalCase& c = GetParam();
  files.setFile(kIndiv, individualsFile(c.notesRefs));
  files.setFile(kNotes, notesFile(c.header, c.blocks));
  setText(c.text);
  s.settings.currentRin = c.rin;
  dos::Bytes indivBefore = indiv(), notesBefore = notes();
  try {
    session::Step next = append();
    if (c.message.empty()) ADD_FAILURE() << "the run went through";
    EXPECT_EQ(next, session::Step::RestartWait);
    for (std::size_t i = 0; i < c.message.size(); ++i)
      EXPECT_EQ(screen.rowTrimmed(10 + static_cast<int>(i)), std::string(9, ' ') + c.message[i]);
  } catch (const dos::Failure& failure) {
    if (!c.message.empty()) ADD_FAILURE() << "failed instead of a refusal: " << failure.what();
    EXPECT_EQ(session::operationOf(failure), c.operation) << failure.what();
  }
  EXPECT_TRUE(sameBytes(indiv(), indivBefore));
  EXPECT_TRUE(sameBytes(notes(), notesBefore));
  EXPECT_EQ(files.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Append, RefusalTest, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return info.param.name; });

// The whole refusal screen, through the program loop: the message over the
// progress screen, where to look, the restart-or-quit keys; Q quits.
TEST_F(AppendTest, DamagedPadRefusalScreen) {
  files.setFile(kIndiv, individualsFile({0, 0, 0, 5}));
  files.setFile(kNotes, notesFile(notesHeader(4), {{4, noteBlock(0, storedText({"a"}))}}));
  s.settings.currentRin = 4;
  setText(lines({"x"}));
  dos::Bytes notesBefore = notes();
  EXPECT_EQ(runFrom(session::Step::Append), session::Step::RestartWait);
  EXPECT_EQ(screen.rowTrimmed(10), "         The note pad of RIN # 4  is damaged:");
  EXPECT_EQ(screen.rowTrimmed(11), "         its chain of note blocks links past the end of notes2.dat.");
  EXPECT_EQ(screen.rowTrimmed(12), "");
  EXPECT_EQ(screen.rowTrimmed(13), "         Nothing was written. paf-notes --check shows where.");
  EXPECT_EQ(screen.rowTrimmed(15), "                        <R>estart or <Q>uit ?");
  EXPECT_TRUE(screen.allColour(10, 31, 3, console::Colour::Bright));
  EXPECT_TRUE(screen.bright(15, 26));
  EXPECT_EQ(screen.tones(), 1);
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_FALSE(files.locked(kIndiv));
  screen.press("q");
  runFrom(session::Step::RestartWait);
  EXPECT_NE(screen.dump().find("* TERMINATED *"), std::string::npos);
}

// The last block a link can name is still taken.
TEST_F(AppendTest, Block32767IsTheLastFreshBlock) {
  files.setFile(kIndiv, individualsFile({0}));
  files.setFile(kNotes, notesFile(notesHeader(32766), kPad));
  setText(lines({"x"}));
  EXPECT_EQ(append(), session::Step::FinishTitled);
  dos::Bytes after = notes();
  ASSERT_EQ(after.size(), 256u * 32768);
  EXPECT_EQ(dos::Bytes(after.end() - 256, after.end()), noteBlock(0, storedText({"x"})));
  EXPECT_EQ(dos::Bytes(after.begin(), after.begin() + 128), notesHeader(32767));
  EXPECT_EQ(indiv(), individualsFile({32767}));
}

// A NUL past the line limit is never read, so it does not matter.
// The character set is judged on the whole text: a NUL byte after the line
// limit still shows the file is no text, before anything is written.
TEST_F(AppendTest, ANulPastTheLimitStillRefusesTheText) {
  files.setFile(kIndiv, individualsFile({0}));
  files.setFile(kNotes, notesFile(notesHeader(0), {}));
  setText(lines(std::vector<std::string>(704, "ok")) + std::string("bad\0\r\n", 6));
  dos::Bytes notesBefore = notes();
  try {
    append();
    ADD_FAILURE() << "the text was taken";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(session::operationOf(failure), session::Operation::TextCleaning);
  }
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_EQ(indiv(), individualsFile({0}));
}

// Through the program loop: a text that is not ASCII gets its own message.
TEST_F(AppendTest, NotAsciiTextIsReportedAsSuch) {
  files.setFile(kIndiv, individualsFile({0}));
  files.setFile(kNotes, notesFile(notesHeader(0), {}));
  setText(std::string("A\0B\0\r\0\n\0", 8));
  dos::Bytes notesBefore = notes();
  EXPECT_EQ(runFrom(session::Step::Append), session::Step::RestartWait);
  EXPECT_EQ(screen.text(10, 15, 45), "Your file seems to not be an ASCII text file.");
  EXPECT_EQ(notes(), notesBefore);
  EXPECT_EQ(indiv(), individualsFile({0}));
}

}  // namespace
}  // namespace appendtest

namespace appendtest {
namespace {

// A directory without notes2.dat gets one, as DOS made a missing file when it
// was opened: the header counts the first block, which holds the new pad.
TEST_F(AppendTest, MissingNotesFileIsMadeWithTheNewPad) {
  files.setFile(kIndiv, individualsFile({0}));
  setText(lines({"x"}));
  EXPECT_EQ(append(), session::Step::FinishTitled);
  dos::Bytes header = notesHeader(1);
  std::fill(header.begin() + 11, header.end(), 0);
  header[0] = 0;
  EXPECT_TRUE(sameBytes(notes(), header + dos::Bytes(128, 0) + noteBlock(0, storedText({"x"}))));
  EXPECT_EQ(indiv(), individualsFile({1}));
}

}  // namespace
}  // namespace appendtest
