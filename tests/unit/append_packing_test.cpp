// The packing of text lines into note records, compared as whole files.
#include <gtest/gtest.h>

#include "append_fixture.h"
#include "note_chains.h"

namespace appendtest {
namespace {

using session::Step;

struct PackingCase {
  std::string name;
  std::int16_t notesRefBefore;  // RIN 1's; RIN 2 has the pad in blocks 2 and 3
  dos::Bytes headerBefore;
  Blocks blocksBefore;
  std::string text;
  std::int16_t notesRefAfter;
  dos::Bytes headerAfter;
  Blocks blocksAfter;
};

std::string repeat(char c, std::size_t n) { return std::string(n, c); }
dos::Bytes zeros(std::size_t n) { return dos::Bytes(n, 0); }

// The note pads of RIN 2 (blocks 1 and 3) and RIN 3 (block 2), which must
// come through unchanged.
const Blocks kOtherPads = {{1, noteBlock(3, dos::Bytes(254, 'b'))},
                           {2, noteBlock(0, storedText({"First pad"}))},
                           {3, noteBlock(0, storedText({"", "Second pad"}))}};
const std::vector<std::int16_t> kOtherRefs = {1, 2};

Blocks with(const Blocks& more, const Blocks& evenMore = {}) {
  Blocks blocks = kOtherPads;
  for (const Blocks* added : {&more, &evenMore})
    for (const auto& [b, bytes] : *added) blocks[b] = bytes;
  return blocks;
}

std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> text;
  for (int i = 1; i <= count; ++i) text.push_back(i % 9 == 0 ? "" : "Line " + std::to_string(i));
  return text;
}

// A new note pad for RIN 1 on a database whose highestBlock is 3.
PackingCase newPad(std::string name, std::string text, const dos::Bytes& stored) {
  Blocks fresh = layOut(4, stored);
  return {std::move(name), 0, notesHeader(3), kOtherPads, std::move(text),
          4, notesHeader(fresh.rbegin()->first), with(fresh)};
}

// RIN 1's note pad is block 4 (the highest block) holding `area`.
PackingCase lastBlockCase(std::string name, const dos::Bytes& area, std::string text, const dos::Bytes& after) {
  return {std::move(name), 4, notesHeader(4), with({{4, noteBlock(0, area)}}), std::move(text),
          4, notesHeader(4), with({{4, noteBlock(0, after)}})};
}

// `count` words "abcd" with a blank between each two.
std::string words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string("abcd");
  return text;
}

std::vector<std::string> withLine(std::vector<std::string> text, std::string line) {
  text.push_back(std::move(line));
  return text;
}

const std::vector<std::string> k704 = numberedLines(704);
const std::vector<std::string> k800 = numberedLines(800);
const dos::Bytes kEnd{0};

std::vector<PackingCase> packingCases() {
  std::vector<std::string> first704(k800.begin(), k800.begin() + 704);
  // A stored text of 150 bytes ends in the block's second record.
  dos::Bytes stored150 = storedText({repeat('p', 148)});
  dos::Bytes fullSecond = bytesOf(repeat('q', 254));
  // Lines of up to 124 characters are never cut.
  std::vector<std::string> hundreds(5, repeat('h', 100));
  std::vector<std::string> oldThenHundreds = {"Old", ""};
  oldThenHundreds.insert(oldThenHundreds.end(), hundreds.begin(), hundreds.end());
  return {
      newPad("EmptyTextOnANewPad", "", {}),
      newPad("EmptyLinesOnlyOnANewPad", "\r\n\r\n\r\n", {}),
      newPad("Exactly704Lines", lines(k704), storedText(k704)),
      newPad("Lines705AndOnAreDropped", lines(k800), storedText(first704)),
      // 2 + 1 + 6 + 1 = 10 bytes pending; 10 + 200 is not above 253.
      newPad("LongLineKeptWholeWhenItFits", lines({"abcdef", repeat('x', 200)}),
             storedText({"abcdef", repeat('x', 200)})),
      // 2 + 1 + 96 + 1 = 100 pending; 100 + 200 is: the first 80 characters,
      // then the other 120 as a line of their own.
      newPad("LongLineCutAt80WhenItDoesNotFit", lines({repeat('a', 96), repeat('x', 80) + repeat('y', 120)}),
             storedText({repeat('a', 96), repeat('x', 80), repeat('y', 120)})),
      // A line of words is cut at its last blank among the first 80
      // characters (the 80th here), the blank not stored; the rest fits.
      newPad("LongLineCutAtItsLastBlank", lines({repeat('a', 96), words(40)}),
             storedText({repeat('a', 96), words(16), words(24)})),
      // The blank at the 80th character is the last one at or before it.
      newPad("CutAtABlankBeforeThe80th", lines({repeat('a', 96), repeat('b', 70) + " " + repeat('c', 9) + " " + repeat('d', 150)}),
             storedText({repeat('a', 96), repeat('b', 70), repeat('c', 9) + " " + repeat('d', 150)})),
      // A blank in the first place leaves nothing before it: cut at the 80th.
      newPad("BlankOnlyInTheFirstPlace", lines({repeat('a', 96), " " + repeat('e', 199)}),
             storedText({repeat('a', 96), " " + repeat('e', 79), repeat('e', 120)})),
      // Every piece of a cut line counts toward the 704 lines: the 704th line
      // gives one piece, its second piece would be the 705th.
      newPad("PiecesCountTowardTheLimit", lines(withLine(numberedLines(703), repeat('z', 500))),
             storedText(withLine(numberedLines(703), repeat('z', 80)))),
      // 10 + 243 is 253, which fits; 10 + 244 does not, and its rest is cut again.
      newPad("LineMakingExactly253Fits", lines({"abcdef", repeat('x', 243)}), storedText({"abcdef", repeat('x', 243)})),
      newPad("LineMaking254IsCut", lines({"abcdef", repeat('x', 244)}),
             storedText({"abcdef", repeat('x', 80), repeat('x', 80), repeat('x', 84)})),
      // Exactly 128 bytes pending for the second record at the end: the block
      // is full and no fresh one is taken.
      newPad("TextFillingOneBlockExactly", lines({repeat('a', 130), repeat('b', 120)}),
             storedText({repeat('a', 130), repeat('b', 120)})),
      // A rest that does not fit either is cut again.
      newPad("LongLineCutSeveralTimes", lines({repeat('a', 96), repeat('z', 500)}),
             storedText({repeat('a', 96), repeat('z', 80), repeat('z', 80), repeat('z', 80), repeat('z', 80),
                         repeat('z', 180)})),
      // 253 + 2 bytes pending while the block's second record is next: the
      // new block starts with 129 pending, the last being the end byte.
      newPad("EndWith129BytesPending", lines({repeat('a', 130), repeat('b', 247)}),
             storedText({repeat('a', 130), repeat('b', 247)})),
      // Tabs go to the next multiple of 8 stored characters; 0x7F stays.
      // 0xE9 0x80 is no UTF-8, and "\x80" "d" reads as a word in code page
      // 437 ("Çd"), where 0xE9 is a Greek capital without a plain form.
      // 0xE9 0x80 read best as code page 850's \u00da \u00c7: \u00da takes its
      // plain form, \u00c7 is kept as code page 437's 0x80.
      newPad("TabsBecomeBlanksAndControlCharactersAreRemoved", lines({"a\t\tb", "\t\t", "c\x7f\x01\xe9\x80" "d", "e"}),
             bytesOf("\x01" "a" + std::string(15, ' ') + "b") + kEnd + bytesOf(std::string(1, '\0') + std::string(16, ' ')) + kEnd +
                 bytesOf(std::string_view("\0c\x7f" "U\x80" "d", 6)) + kEnd + bytesOf(std::string_view("\0e", 2)) + kEnd),
      newPad("SeveralEmptyLinesGiveOne", lines({"A", "", "", "", "B", "", ""}), storedText({"A", "", "B"})),
      // Ends in the second record: the new text begins 0x00 0x01 after the
      // last existing character.
      lastBlockCase("PadEndingInItsSecondRecord", stored150, lines({"NEW"}), stored150 + storedText({"NEW"})),
      lastBlockCase("PadEndingInItsFirstRecord", storedText({"Hello"}), lines({"X", "Y"}),
                    storedText({"Hello", "", "X", "Y"})),
      lastBlockCase("PadWithoutText", {}, lines({"X"}), kEnd + storedText({"X"})),
      // The old empty last line (three 0x00 after the last character) is lost.
      lastBlockCase("PadEndingInAnEmptyLine", bytesOf("\x01" "A") + zeros(3), lines({"X"}),
                    storedText({"A", "", "X"})),
      lastBlockCase("EmptyTextLeavesThePadAsItWas", stored150, "", stored150),
      // A full second record is written back as it was, its missing end byte
      // going to the front of the fresh block.
      {"PadWithAFullLastBlockGrows", 4, notesHeader(4), with({{4, noteBlock(0, fullSecond)}}), lines({"X"}), 4,
       notesHeader(5), with({{4, noteBlock(5, fullSecond)}, {5, noteBlock(0, kEnd + storedText({"X"}))}})},
      {"PadWithAFullLastBlockAndAnEmptyText", 4, notesHeader(4), with({{4, noteBlock(0, fullSecond)}}), "", 4,
       notesHeader(4), with({{4, noteBlock(0, fullSecond)}})},
      // Growing: the old last block (4) links to f = 6, then 7; highestBlock
      // becomes the last block written, left-justified. Block 5 is in use.
      {"GrowingPadTakesFreshBlocksInOrder", 4, notesHeader("         5"),
       with({{4, noteBlock(0, storedText({"Old"}))}, {5, noteBlock(0, storedText({"Other"}))}}),
       lines(hundreds), 4, notesHeader(7),
       with(layOverChain({4, 6, 7}, storedText(oldThenHundreds)), {{5, noteBlock(0, storedText({"Other"}))}})},
      {"PadNotGrowingKeepsHighestBlock", 4, notesHeader("         5"),
       with({{4, noteBlock(0, storedText({"Old"}))}, {5, noteBlock(0, storedText({"Other"}))}}), lines({"X"}), 4,
       notesHeader("         5"),
       with({{4, noteBlock(0, storedText({"Old", "", "X"}))}, {5, noteBlock(0, storedText({"Other"}))}})},
  };
}

class PackingTest : public AppendTest, public ::testing::WithParamInterface<PackingCase> {};

TEST_P(PackingTest, WholeFilesAfterTheRun) {
  const PackingCase& c = GetParam();
  std::vector<std::int16_t> refsBefore = {c.notesRefBefore}, refsAfter = {c.notesRefAfter};
  refsBefore.insert(refsBefore.end(), kOtherRefs.begin(), kOtherRefs.end());
  refsAfter.insert(refsAfter.end(), kOtherRefs.begin(), kOtherRefs.end());
  files.setFile(kIndiv, individualsFile(refsBefore));
  files.setFile(kNotes, notesFile(c.headerBefore, c.blocksBefore));
  setText(c.text);
  screen.press("q");  // answers the limit screen, when there is one
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_TRUE(sameBytes(indiv(), individualsFile(refsAfter)));
  EXPECT_TRUE(sameBytes(notes(), notesFile(c.headerAfter, c.blocksAfter)));
  EXPECT_EQ(files.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Append, PackingTest, ::testing::ValuesIn(packingCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace appendtest

namespace appendtest {
namespace {

// The stored bytes spelled out, not built by the test's own packing: an
// empty line, A, an empty line and B; and the same without the second empty line.
TEST_F(AppendTest, OneBlockPadBytesSpelledOut) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> firstBytes;
  } cases[] = {
      {"\r\nA\r\n\r\nB\r\n", {0x00, 0x00, 0x01, 0x41, 0x00, 0x01, 0x42, 0x00}},
      {"\r\nA\r\nB\r\n", {0x00, 0x00, 0x01, 0x41, 0x00, 0x00, 0x42, 0x00}},
  };
  for (const Case& c : cases) {
    files.setFile(kIndiv, individualsFile({0}));
    files.setFile(kNotes, notesHeader("2") + dos::Bytes(128, 0xEE) + dos::Bytes(512, 0x77));
    setText(c.text);
    EXPECT_EQ(append(), Step::FinishTitled);
    dos::Bytes block3(256, 0);
    std::copy(c.firstBytes.begin(), c.firstBytes.end(), block3.begin());
    EXPECT_TRUE(sameBytes(notes(), notesHeader("3") + dos::Bytes(128, 0xEE) + dos::Bytes(512, 0x77) + block3));
    EXPECT_EQ(indiv(), individualsFile({3}));
  }
}

// A single line of any length stores at most 704 pieces: the limit counts
// them, and the rest of the line is not read into the note pad.
TEST_F(AppendTest, ASingleHugeLineStopsAtTheLimitInPieces) {
  files.setFile(kIndiv, individualsFile({0}));
  files.setFile(kNotes, notesFile(notesHeader(0), {}));
  std::string line;
  while (line.size() < 200000) line += "banks of the Windrush ";
  setText(line);
  screen.press("x");
  EXPECT_EQ(append(), Step::FinishTitled);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(s.settings.noteLineCount, 705);
  paftools::NotePad pad = paftools::readNotePad(files, kDataDir, 1);
  ASSERT_EQ(pad.lines.size(), 1u + 704u);  // the empty line before the new text, then the pieces
  for (std::size_t i = 1; i < pad.lines.size(); ++i) {
    EXPECT_LE(pad.lines[i].size(), 80u) << i;
    EXPECT_NE(pad.lines[i].back(), ' ') << i;
    EXPECT_NE(line.find(pad.lines[i]), std::string::npos) << i;
  }
  EXPECT_EQ(pad.lines[1], "banks of the Windrush banks of the Windrush banks of the Windrush banks of the");
  // Here the 80th character ends a word, but the blank after it is the 81st.
  EXPECT_EQ(pad.lines[2], "Windrush banks of the Windrush banks of the Windrush banks of the Windrush");
}

// Lines wrapped as the survey's W asks: each stored piece holds at most 80
// characters, cut at its last blank at or before column 80, whatever is
// pending; only a word longer than that is kept whole.
TEST_F(AppendTest, WrappedLinesHoldAtMost80CharactersCutAtBlanks) {
  struct Case {
    std::string name;
    std::vector<std::string> text;
    std::vector<std::string> stored;
  } cases[] = {
      {"ShortLinesAsTheyCome", {"abcdef", repeat('x', 80)}, {"abcdef", repeat('x', 80)}},
      // Kept whole without W (it fits), wrapped with it.
      {"FittingLineWrapped", {"abcdef", words(40)}, {"abcdef", words(16), words(16), words(8)}},
      // A word of 80 characters, then a blank: that word is one line.
      {"BlankAfterThe80th", {repeat('b', 80) + " " + repeat('c', 10)}, {repeat('b', 80), repeat('c', 10)}},
      // The blank at column 81 is past the width: the cut is at the one before.
      {"BlankAt81IsPastTheWidth", {repeat('b', 70) + " " + repeat('c', 9) + " " + repeat('d', 5)},
       {repeat('b', 70), repeat('c', 9) + " " + repeat('d', 5)}},
      // The last blank at or before column 80 is the one in column 80.
      {"CutAtTheLastBlank", {repeat('b', 70) + " " + repeat('c', 8) + " " + repeat('d', 20)},
       {repeat('b', 70) + " " + repeat('c', 8), repeat('d', 20)}},
      // A word longer than 80: whole, then the words after it wrapped again.
      {"LongWordKeptWhole", {"see " + repeat('u', 100) + " " + words(20)},
       {"see", repeat('u', 100), words(16), words(4)}},
      {"LongWordAtTheEnd", {"see " + repeat('u', 100)}, {"see", repeat('u', 100)}},
      // One too long for the room beside the pending bytes: cut as without W.
      {"WordLongerThanTheRoom", {repeat('v', 300)}, {repeat('v', 80), repeat('v', 80), repeat('v', 140)}},
  };
  for (const Case& c : cases) {
    files.setFile(kIndiv, individualsFile({0}));
    files.setFile(kNotes, notesFile(notesHeader(0), {}));
    s.textChoices = {.longLinesNoted = true, .longLines = session::LongLines::Wrapped};
    setText(lines(c.text));
    EXPECT_EQ(append(), Step::FinishTitled) << c.name;
    EXPECT_EQ(notes(), notesFile(notesHeader(layOut(1, storedText(c.stored)).rbegin()->first),
                                 layOut(1, storedText(c.stored))))
        << c.name;
  }
}

}  // namespace
}  // namespace appendtest
