// Runs that fail before anything is written: the files stay exactly as they were.
#include <gtest/gtest.h>

#include "append_fixture.h"

namespace appendtest {
namespace {

struct RefusalCase {
  std::string name;
  std::vector<std::int16_t> notesRefs;
  dos::Bytes header;
  Blocks blocks;
  std::string text;
  double rin;
  session::Operation operation;
};

const Blocks kPad = {{1, noteBlock(0, storedText({"Kept"}))}};

// Two blocks' worth of text.
std::string twoBlocksOfText() { return lines(std::vector<std::string>(6, std::string(100, 't'))); }

std::vector<RefusalCase> refusalCases() {
  using session::Operation;
  return {
      // A NUL byte: a word-processor or UTF-16 file, refused as not ASCII.
      {"NulByteInALine", {1}, notesHeader(1), kPad, std::string("fine\r\nbad\0line\r\n", 16), 1,
       Operation::TextCleaning},
      {"Utf16Text", {0}, notesHeader(1), kPad, std::string("\xff\xfeH\0i\0\r\0\n\0", 10), 1, Operation::TextCleaning},
      {"ChainComingBackToAnEarlierBlock", {1}, notesHeader(3),
       {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(3, dos::Bytes(254, 'b'))},
        {3, noteBlock(2, storedText({"c"}))}},
       lines({"x"}), 1, Operation::Other},
      {"BlockLinkingToItself", {1}, notesHeader(1), {{1, noteBlock(1, storedText({"a"}))}}, lines({"x"}), 1,
       Operation::Other},
      {"NegativeNotesRef", {-3}, notesHeader(1), kPad, lines({"x"}), 1, Operation::Other},
      {"NegativeNextBlock", {1}, notesHeader(1), {{1, noteBlock(-1, storedText({"a"}))}}, lines({"x"}), 1,
       Operation::Other},
      // The header does not count block 2 as used; a pad that grows would be
      // given block 2 again.
      {"GrowingChainPastHighestBlock", {1}, notesHeader(1),
       {{1, noteBlock(2, dos::Bytes(254, 'a'))}, {2, noteBlock(0, storedText({"b"}))}}, twoBlocksOfText(), 1,
       Operation::Other},
      {"GrowingPadWhoseOnlyBlockTheHeaderMisses", {1}, notesHeader(0), {{1, noteBlock(0, storedText({"a"}))}},
       twoBlocksOfText(), 1, Operation::Other},
      {"NewPadPastTheBlockLimit", {0}, notesHeader(32767), kPad, "", 1, Operation::Other},
      {"GrowingPastTheBlockLimit", {0}, notesHeader(32766), kPad, twoBlocksOfText(), 1, Operation::Other},
      {"ExistingPadGrowingPastTheBlockLimit", {1}, notesHeader(32767), kPad, twoBlocksOfText(), 1,
       Operation::Other},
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
    append();
    ADD_FAILURE() << "the run went through";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(session::operationOf(failure), c.operation) << failure.what();
  }
  EXPECT_TRUE(sameBytes(indiv(), indivBefore));
  EXPECT_TRUE(sameBytes(notes(), notesBefore));
  EXPECT_EQ(files.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Append, RefusalTest, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return info.param.name; });

// A pad that stays in its last block goes ahead even when the header does not
// count that block, and the header is raised to it; nothing else changes.
TEST_F(AppendTest, PadStayingInABlockTheHeaderMissesRaisesTheHeader) {
  files.setFile(kIndiv, individualsFile({1}));
  files.setFile(kNotes, notesFile(notesHeader(""), {{1, noteBlock(0, storedText({"a"}))}}));
  setText(lines({"b"}));
  EXPECT_EQ(append(), session::Step::FinishTitled);
  dos::Bytes textArea = storedText({"a"});
  textArea.insert(textArea.end(), {0x01, 'b', 0x00});
  EXPECT_TRUE(sameBytes(notes(), notesFile(notesHeader(1), {{1, noteBlock(0, textArea)}})));
  EXPECT_EQ(indiv(), individualsFile({1}));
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
TEST_F(AppendTest, TextPastTheLimitIsNotLookedAt) {
  files.setFile(kIndiv, individualsFile({0}));
  files.setFile(kNotes, notesFile(notesHeader(0), {}));
  setText(lines(std::vector<std::string>(704, "ok")) + std::string("bad\0\r\n", 6));
  screen.press("x");
  EXPECT_EQ(append(), session::Step::FinishTitled);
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
