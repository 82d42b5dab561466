// The look at the text file before the import: the size warning and the long-line note.
#include <gtest/gtest.h>

#include "append/text_choice.h"
#include "append_fixture.h"
#include "session/error_route.h"

namespace appendtest {
namespace {

using console::Colour;
using session::Step;

// Runs the survey step alone against scripted keys. A test that presses no key, or too few,
// expects ScriptExhausted: the survey stops where it waits for input, and the screen stays as
// drawn for the checks that follow. A test that gives the answer checks the returned Step and what
// was kept in `s`.
class SurveyTest : public AppendTest {
 protected:
  // A text of `size` bytes whose lines are short.
  static std::string textOfSize(std::size_t size) {
    // Adds ten-byte lines while a whole one still fits, then pads with x to the exact size. 19999
    // gives 1999 lines and a tail of nine x without a line end; 20000 gives 2000 lines and no
    // tail. The tail stays under ten characters, so this text cannot set off the long-line note by
    // itself.
    std::string text;
    while (text.size() + 10 <= size) text += "123456789\n";
    return text + std::string(size - text.size(), 'x');
  }
  Step survey() { return append::TextFileSurvey(s); }
};

TEST_F(SurveyTest, ASmallFileWithShortLinesShowsNothing) {
  // 19999 is one byte under the size that brings the warning, and the empty string is a file of no
  // bytes at all. The clears, tones and open files are checked once after the loop, since a screen
  // shown in one of the passes would still be in the counts.
  for (const std::string& text : {textOfSize(19999), lines({"a", "b", "c"}), std::string()}) {
    setText(text);
    EXPECT_EQ(survey(), Step::SpecificOrAll);
  }
  EXPECT_EQ(screen.clears(), 0);
  EXPECT_EQ(screen.tones(), 0);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(SurveyTest, SizeWarningAt20000Bytes) {
  // Exactly 20000 bytes already warns, so the limit is inclusive; together with the 19999 above
  // this pins it to the byte.
  setText(textOfSize(20000));
  screen.press("p");
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  EXPECT_EQ(screen.clears(), 1);
  EXPECT_EQ(screen.rowTrimmed(12), std::string(26, ' ') + "**  STANDBY  **");
  EXPECT_TRUE(screen.allColour(12, 27, 15, Colour::Bright));
  // The warning used rows 9 to 18. After P only the standby line may be left there, or the
  // long-line note, which does not clear the screen, would be drawn among remains of the warning.
  for (int row = 8; row <= 18; ++row)
    if (row != 12) {
      EXPECT_EQ(screen.rowTrimmed(row), "") << row;
    }
  // The standby text is bright, so the colour has to be set back or whatever is written next would
  // come out bright too.
  EXPECT_EQ(screen.colour(), Colour::Normal);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(SurveyTest, SizeWarningScreen) {
  setText(textOfSize(20000));
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.rowTrimmed(9), std::string(29, ' ') + "*** WARNING ***");
  EXPECT_TRUE(screen.allColour(9, 30, 15, Colour::Bright));
  EXPECT_EQ(screen.text(11, 12, 49), "The file you are importing is  20000  bytes long.");
  EXPECT_TRUE(screen.allColour(11, 12, 30, Colour::Normal));
  // The bright run is the number with a blank on each side: 30 normal columns from 12 to 41, seven
  // bright from 42 to 48, then 12 normal from 49 to 60, which adds up to the 49 characters checked
  // above.
  EXPECT_TRUE(screen.allColour(11, 42, 7, Colour::Bright));
  EXPECT_TRUE(screen.allColour(11, 49, 12, Colour::Normal));
  EXPECT_EQ(screen.rowTrimmed(12), std::string(11, ' ') + "If the total of lines in the text you are adding and");
  EXPECT_EQ(screen.rowTrimmed(13), std::string(11, ' ') + "the lines already in this individuals note pad are");
  // substr counts from 0 while the screen's columns count from 1, so index 11 is column 12. The 45
  // characters of text and 24 blanks fill the row to column 80.
  EXPECT_EQ(screen.row(14).substr(11), "more than 704 then input will terminate with " + std::string(24, ' '));
  EXPECT_TRUE(screen.allColour(14, 12, 10, Colour::Normal));
  EXPECT_TRUE(screen.allColour(14, 22, 4, Colour::Bright));
  EXPECT_TRUE(screen.allColour(14, 26, 31, Colour::Normal));
  EXPECT_EQ(screen.rowTrimmed(15), std::string(11, ' ') + "the input of line number 704.");
  EXPECT_TRUE(screen.allColour(15, 37, 3, Colour::Bright));
  EXPECT_TRUE(screen.allColour(15, 40, 1, Colour::Normal));
  EXPECT_EQ(screen.rowTrimmed(18), std::string(19, ' ') + "Do you want to <P>roceed or <Q>uit ?");
  EXPECT_TRUE(screen.bright(18, 36));
  EXPECT_TRUE(screen.bright(18, 49));
  EXPECT_FALSE(screen.bright(18, 37));
}

// At the size warning and at the character-set screen alike.
TEST_F(SurveyTest, AnyOtherKeyAtTheSizeWarningOrTheCharacterSetScreenQuits) {
  // The first text is long enough for the size warning. The second is tiny, but its tab is enough
  // to bring the character-set screen.
  for (const std::string& text : {textOfSize(25000), std::string("John\tBaker\r\n")})
    for (const console::Key& key :
         {console::Key("q"), console::Key("Q"), console::Key("x"), console::keys::Enter, console::keys::Down}) {
      setText(text);
      // The flag is set by the pass before, so without this reset the check below would hold even
      // if the key had set nothing.
      s.settings.quitRequested = false;
      screen.press(key);
      EXPECT_EQ(survey(), Step::FinishUntitled);
      EXPECT_TRUE(s.settings.quitRequested);
      EXPECT_EQ(files.openCount(), 0u);
    }
}

TEST_F(SurveyTest, LongLineNote) {
  setText(lines({"short", std::string(81, 'x'), "short"}));
  // Fills the heading's row beforehand to show how much of it the note overwrites: columns 15 to
  // 54 are replaced, while 14 marks on the left and 26 on the right survive.
  screen.moveTo(10, 1);
  screen.write(std::string(80, '#'));
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.clears(), 0);
  EXPECT_EQ(screen.tones(), 2);
  EXPECT_EQ(screen.row(10), std::string(14, '#') + std::string(14, ' ') + "***  NOTE  ***" +
                                std::string(12, ' ') + std::string(26, '#'));
  EXPECT_TRUE(screen.allColour(10, 29, 14, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(12), std::string(14, ' ') + "Your lines are more than 80 characters long !");
  EXPECT_EQ(screen.rowTrimmed(13), std::string(13, ' ') + "Proper display formatting in PAF may not occur !");
  // The question as it always stood, the cursor after it; the wrap offer under it.
  EXPECT_EQ(screen.rowTrimmed(15), std::string(17, ' ') + "Do you want to <P>roceed or <Q>uit");
  EXPECT_EQ(screen.row(15).substr(17, 36), "Do you want to <P>roceed or <Q>uit  ");
  EXPECT_TRUE(screen.bright(15, 34));
  EXPECT_TRUE(screen.bright(15, 47));
  EXPECT_TRUE(screen.allColour(15, 18, 16, Colour::Normal));
  EXPECT_TRUE(screen.allColour(15, 35, 12, Colour::Normal));
  EXPECT_TRUE(screen.allColour(15, 48, 5, Colour::Normal));
  // The wrap offer takes columns 18 to 48 of this same row, yet the cursor has to end at column 1,
  // so drawing the offer must not leave it behind the text.
  EXPECT_EQ(screen.cursor(), (console::FieldSpot{16, 1}));
  EXPECT_EQ(screen.rowTrimmed(16), std::string(17, ' ') + "or <W>rap them at 80 characters");
  EXPECT_TRUE(screen.bright(16, 22));
  EXPECT_TRUE(screen.allColour(16, 18, 4, Colour::Normal));
  EXPECT_TRUE(screen.allColour(16, 23, 26, Colour::Normal));
  EXPECT_TRUE(screen.allColour(12, 1, 80, Colour::Normal));
}

// After W or P the note's rows are blanked from column 10 over 55 columns,
// and nothing else of the screen changes.
TEST_F(SurveyTest, GoingOnFromTheNoteBlanksItsRowsOnly) {
  for (const char* key : {"P", "W"}) {
    setText(lines({std::string(81, 'x')}));
    // The marks are laid before the survey runs, so the check covers both the drawing of the note
    // and its blanking. Rows 11 and 14 lie between the note's lines and must come through whole.
    for (int row = 9; row <= 17; ++row) {
      screen.moveTo(row, 1);
      screen.write(std::string(80, '#'));
    }
    screen.press(key);
    EXPECT_EQ(survey(), Step::SpecificOrAll) << key;
    // 9 marks, 55 blanks and 16 marks make the 80 columns: the blanked stretch is columns 10 to
    // 64.
    const std::string blanked = std::string(9, '#') + std::string(55, ' ') + std::string(16, '#');
    for (int row : {10, 12, 13, 15, 16}) EXPECT_EQ(screen.row(row), blanked) << key << " row " << row;
    for (int row : {9, 11, 14, 17}) EXPECT_EQ(screen.row(row), std::string(80, '#')) << key << " row " << row;
  }
}

TEST_F(SurveyTest, WOrPGoesOnFromTheNoteAndBlanksItKeepingTheChoiceForTheText) {
  struct Case {
    const char* key;
    session::LongLines chosen;
  } cases[] = {{"P", session::LongLines::Kept}, {"p", session::LongLines::Kept},
               {"W", session::LongLines::Wrapped}, {"w", session::LongLines::Wrapped}};
  for (const Case& c : cases) {
    setText(lines({std::string(81, 'x')}));
    screen.press(c.key);
    EXPECT_EQ(survey(), Step::SpecificOrAll) << c.key;
    for (int row : {10, 12, 13, 15, 16}) EXPECT_EQ(screen.rowTrimmed(row), "") << row;
    EXPECT_TRUE(s.textChoices.longLinesNoted) << c.key;
    EXPECT_EQ(s.textChoices.longLines, c.chosen) << c.key;
    EXPECT_EQ(files.openCount(), 0u);
  }
  // The next text chooses afresh: short lines are stored as they come.
  setText(lines({"short"}));
  // The last pass above left Wrapped and a noted long line behind, so Kept and false here can only
  // come from the survey setting both again for the new text.
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  EXPECT_FALSE(s.textChoices.longLinesNoted);
  EXPECT_EQ(s.textChoices.longLines, session::LongLines::Kept);
}

// Unlike the size warning and the character-set screen, the note answers another key with
// Terminated and leaves quitRequested alone. Callers that go by the flag would see a difference if
// the two endings were merged.
TEST_F(SurveyTest, AnyOtherKeyAtTheNoteEndsTerminated) {
  setText(lines({std::string(200, 'x')}));
  screen.press("q");
  EXPECT_EQ(survey(), Step::Terminated);
  EXPECT_FALSE(s.settings.quitRequested);
  EXPECT_EQ(files.openCount(), 0u);
}

TEST_F(SurveyTest, EveryLineIsLookedAt) {
  std::vector<std::string> text(10, std::string(80, 'x'));
  text.push_back(std::string(80, 'y'));
  setText(lines(text));
  // Eleven lines of exactly 80 characters bring no note: 80 is within the limit, and 81, as in
  // LongLineNote, is the first length over it.
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  EXPECT_EQ(screen.tones(), 0);
  // The long line comes last, so a survey that looked at just the first lines of the text would
  // miss it.
  text.push_back(std::string(200, 'z'));  // the last of twelve lines
  setText(lines(text));
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.tones(), 2);
}

TEST_F(SurveyTest, LargeFileWithALongLineShowsBothInTurn) {
  // 100 characters, a line end and 20000 bytes make 20102, so both the size and the line length
  // call for a screen. The single P answers the warning and the script runs out at the note.
  std::string text = std::string(100, 'L') + "\r\n" + textOfSize(20000);
  setText(text);
  screen.press("p");
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.clears(), 1);
  EXPECT_EQ(screen.rowTrimmed(9), "");  // the warning was blanked; the note is drawn over it
  EXPECT_EQ(screen.text(10, 29, 14), "***  NOTE  ***");
  // This line covers columns 15 to 59 and so writes over the standby text, which stood at columns
  // 27 to 41 of the same row.
  EXPECT_EQ(screen.text(12, 15, 45), "Your lines are more than 80 characters long !");
}

// A text that is not plain ASCII is shown on a screen of its own: the set it
// is read in, its lines as they will be stored, what takes a plain form and
// what is left out.
TEST_F(SurveyTest, CharacterSetScreen) {
  setText("Obituary of Jos\xc3\xa9 M\xc3\xbcller (1850\xe2\x80\x93" "1921)\r\nJohn Baker\t1846\t1910\r\n\xe6\x9d\x8e\r\n");
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.clears(), 1);
  EXPECT_EQ(screen.tones(), 0);
  EXPECT_EQ(screen.rowTrimmed(2), std::string(28, ' ') + "*** CHARACTER SET ***");
  EXPECT_TRUE(screen.allColour(2, 29, 21, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(4), "    The text is read as UTF-8.");
  EXPECT_TRUE(screen.allColour(4, 5, 20, Colour::Normal));
  EXPECT_TRUE(screen.allColour(4, 25, 5, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(6), "    Letters of code page 437 are kept; other characters get a plain form.");
  EXPECT_EQ(screen.rowTrimmed(8), "    As the lines will be stored:");
  EXPECT_EQ(screen.rowTrimmed(9), "      line 1: Obituary of Jos\x82 M\x81ller (1850-1921)");
  EXPECT_EQ(screen.rowTrimmed(10), "      line 3:");
  EXPECT_EQ(screen.rowTrimmed(13), "    Letters kept from code page 437   : 2");
  EXPECT_TRUE(screen.allColour(13, 40, 3, Colour::Bright));
  EXPECT_EQ(screen.rowTrimmed(14), "    Characters stored in a plain form : 1");
  // The share is taken over characters, not bytes, with tabs counted and line ends not: 35 + 20 +
  // 1 = 56 characters, and 1 of 56 is 1.79%, shown as 1.8.
  EXPECT_EQ(screen.rowTrimmed(15), "    Characters left out               : 1 (1.8% of the text)");
  EXPECT_EQ(screen.rowTrimmed(16), "      U+674E on line 3:");
  EXPECT_EQ(screen.rowTrimmed(19), "    Tabs become blanks up to the next multiple of 8 columns.");
  EXPECT_EQ(screen.rowTrimmed(23), "    <P>roceed, <N>ext set, <A>SCII only or <Q>uit ?");
  for (int column : {6, 17, 29, 44}) EXPECT_TRUE(screen.bright(23, column)) << column;
  EXPECT_FALSE(screen.bright(23, 7));
  // Together with the rows checked above these make up all 25, so a stray line anywhere on the
  // screen fails the test.
  for (int row : {1, 3, 5, 7, 11, 12, 17, 18, 20, 21, 22, 24, 25}) EXPECT_EQ(screen.rowTrimmed(row), "") << row;
  EXPECT_EQ(files.openCount(), 0u);
}

// N steps through the sets, redrawing the lines as each would store them,
// round to the first after the last; P goes on with the set shown.
TEST_F(SurveyTest, NStepsThroughTheSets) {
  const std::string polish = "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f, Pawe\xb3 \xafUROWSKI\r\n";  // Windows-1250
  struct Shown {
    int presses;
    const char* set;
    const char* line;
  };
  // The same bytes are read differently at each stop. In code page 437 they pass through
  // unchanged; in ISO-8859-2 the byte 0x9F is a control code and drops out. Ten presses return to
  // the first set while six show UTF-8, so the round is ten sets long.
  const Shown kShown[] = {
      {0, "Windows-1250", "BERNAT, Lukasz ur. L\xa2" "dz, Pawel ZUROWSKI"},
      {1, "ISO-8859-2", "BERNAT, Lukasz ur. L\xa2" "d, Pawel ZUROWSKI"},
      {2, "DOS code page 437", "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f, Pawe\xb3 \xafUROWSKI"},
      // UTF-8 reads each byte that forms no character as Windows-1252.
      {6, "UTF-8", "BERNAT, \x9cukasz ur. \x9c\xa2" "dY, Pawe3 UROWSKI"},
      {10, "Windows-1250", "BERNAT, Lukasz ur. L\xa2" "dz, Pawel ZUROWSKI"},
  };
  for (const Shown& shown : kShown) {
    setText(polish);
    for (int i = 0; i < shown.presses; ++i) screen.press("n");
    EXPECT_THROW(survey(), console::ScriptExhausted);
    EXPECT_EQ(screen.rowTrimmed(4), std::string("    The text is read as ") + shown.set + ".") << shown.presses;
    EXPECT_EQ(screen.rowTrimmed(9), std::string("      line 1: ") + shown.line) << shown.presses;
  }
  setText(polish);
  // One step and then P: the set on the screen when P is pressed is the one kept, not the one the
  // survey first proposed.
  screen.press({"n", "p"});
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  EXPECT_EQ(s.textChoice.characterSet, "ISO-8859-2");
  EXPECT_EQ(s.textChoice.textFile, s.settings.textFile);
  EXPECT_FALSE(s.textChoice.plainAsciiOnly);
}

// The reading chosen holds for its text file over a carry-over's reset, and
// for no other file.
TEST_F(SurveyTest, TheChoiceHoldsForItsTextFile) {
  const std::string polish = "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f\r\n";  // Windows-1250
  setText(polish);
  screen.press({"n", "a", "p"});
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  // The name is saved and put back around the reset so that the check depends on the choice alone,
  // whatever the reset does to the settings.
  std::string textFile = s.settings.textFile;
  session::FullReset(s);
  s.settings.textFile = textFile;
  EXPECT_EQ(append::textReadingOf(s.textChoice, s.settings.textFile, s.files), (text::TextReading{text::CharacterSet::Iso8859_2, text::Letters::PlainAscii}));
  // The copy has the same bytes under another name. The choice is tied to the name, so this file
  // gets the reading found from its contents, Windows-1250 with code page letters, instead of the
  // chosen ISO-8859-2 in plain ASCII.
  files.setFile(textFile + "2", polish);
  s.settings.textFile = textFile + "2";
  EXPECT_EQ(append::textReadingOf(s.textChoice, s.settings.textFile, s.files), (text::TextReading{text::CharacterSet::Windows1250, text::Letters::CodePage437}));
  // A survey that shows no screen records what it found.
  s.settings.textFile = textFile;
  setText("plain\r\n");
  // No screen appears for this text, yet the earlier choice for the same file name must be
  // replaced, or the new contents would be read by the old answer.
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  EXPECT_EQ(append::textReadingOf(s.textChoice, s.settings.textFile, s.files), (text::TextReading{text::CharacterSet::Utf8, text::Letters::CodePage437}));
}

// A switches to plain ASCII only and back; the choice goes with P.
TEST_F(SurveyTest, ATogglesPlainAsciiOnly) {
  setText("M\xc3\xbcller und S\xc3\xb8ren\r\n");
  screen.press({"a"});
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.rowTrimmed(6), "    Every character above 127 is stored in its plain ASCII form.");
  EXPECT_EQ(screen.rowTrimmed(9), "      line 1: Muller und Soren");
  EXPECT_EQ(screen.rowTrimmed(13), "    Letters kept from code page 437   : 0");
  EXPECT_EQ(screen.rowTrimmed(14), "    Characters stored in a plain form : 2");
  // The label names what the next A would do, so it changes with the state: in plain ASCII it
  // offers all letters again.
  EXPECT_EQ(screen.rowTrimmed(23), "    <P>roceed, <N>ext set, <A>ll letters or <Q>uit ?");
  // Three toggles end at plain ASCII only if the survey starts from all letters, so the run above,
  // which never reached P, must leave nothing of its state behind.
  screen.press({"A", "a", "a", "P"});
  EXPECT_EQ(survey(), Step::SpecificOrAll);
  EXPECT_TRUE(s.textChoice.plainAsciiOnly);
  EXPECT_EQ(s.textChoice.characterSet, "UTF-8");
}

// More than one character in ten left out: the text cannot be stored
// faithfully, and every key quits.
TEST_F(SurveyTest, TextThatCannotBeStoredFaithfullyIsRefused) {
  // P and N, which go on or change the set on the ordinary screen, are tried as well as Q: here
  // they must quit too.
  for (const console::Key& key : {console::Key("p"), console::Key("q"), console::Key("n")}) {
    setText("\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99, 1940\r\n\xe7\x94\x9f\xe4\xba\x8e\xe9\xa6\x99\xe6\xb8\xaf\r\n");
    s.settings.quitRequested = false;
    screen.press(key);
    EXPECT_EQ(survey(), Step::FinishUntitled);
    EXPECT_TRUE(s.settings.quitRequested);
    EXPECT_EQ(screen.rowTrimmed(15), "    Characters left out               : 7 (53.9% of the text)");
    EXPECT_EQ(screen.rowTrimmed(16), "      U+674E on line 1: , 1940");
    EXPECT_EQ(screen.rowTrimmed(17), "      U+751F on line 2:");
    EXPECT_EQ(screen.rowTrimmed(18), "");
    EXPECT_EQ(screen.rowTrimmed(21), "    More than one character in ten would be left out:");
    EXPECT_EQ(screen.rowTrimmed(22), "    the text cannot be stored faithfully.");
    EXPECT_EQ(screen.rowTrimmed(23), "    Press <Q> to quit.");
  }
}

// Windows punctuation alone reads as Windows-1252; a UTF-8 text with a line
// from an older editor says how many lines were mixed.
TEST_F(SurveyTest, PunctuationAndMixedLines) {
  setText("She said \x93yes\x94\x85 He was\x97" "as everyone knew\x97" "a kind man, 1850\x96" "1921.\r\n");
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.rowTrimmed(4), "    The text is read as Windows-1252.");
  // Stored forms can be longer than what they replace: the ellipsis becomes three dots and each
  // long dash two hyphens. The sample is cut after 64 characters, here in the middle of 1921, so
  // that with its label it ends at column 78.
  EXPECT_EQ(screen.rowTrimmed(9), "      line 1: She said \"yes\"... He was--as everyone knew--a kind man, 1850-192");
  setText("Sie schaut \xe2\x80\x9ew\xc3\xa4hlen\xe2\x80\x9c\r\nw\xe4hlen\r\nM\xc3\xbcller\r\n");
  EXPECT_THROW(survey(), console::ScriptExhausted);
  EXPECT_EQ(screen.rowTrimmed(4), "    The text is read as UTF-8.");
  EXPECT_EQ(screen.rowTrimmed(5), "    1 line was mixed: its bytes that are not UTF-8 are read as Windows-1252.");
  EXPECT_EQ(screen.rowTrimmed(10), "      line 2: w\x84hlen");
}

TEST_F(SurveyTest, PGoesOnFromTheCharacterSetScreenAndBlanksIt) {
  for (const console::Key& key : {console::Key("p"), console::Key("P")}) {
    setText("Jos\xc3\xa9\r\n");
    screen.press(key);
    EXPECT_EQ(survey(), Step::SpecificOrAll);
    // Unlike the size warning, this screen leaves no standby line: the whole screen has to be
    // empty.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.rowTrimmed(row), "") << row;
    EXPECT_FALSE(s.settings.quitRequested);
  }
}

// Plain printable ASCII, also with a byte-order mark or 0x7F, sees no new
// screen; nor does UTF-8 whose characters are all ASCII.
TEST_F(SurveyTest, PlainAsciiSeesNoCharacterSetScreen) {
  // The last text is "ok" in UTF-16 with its byte-order mark. It needs the explicit length of 6,
  // since a string built from the bare literal would end at the first zero byte.
  for (std::string text : {lines({"John Baker 1846 1910", "", "x"}), std::string("\xEF\xBB\xBFplain\r\n"),
                           std::string("del \x7f\r\n"), std::string("\xFF\xFEo\0k\0", 6)}) {
    setText(text);
    EXPECT_EQ(survey(), Step::SpecificOrAll);
    EXPECT_EQ(screen.clears(), 0);
  }
}

// The order: the size warning, the long-line note, then the character set.
TEST_F(SurveyTest, CharacterSetScreenComesAfterTheOtherTwo) {
  // One text that calls for all three screens: 20102 bytes, a line of 100 characters, and bytes
  // above 127.
  setText(std::string(100, '\xe9') + "\r\n" + textOfSize(20000));
  screen.press({"p", "p"});
  EXPECT_THROW(survey(), console::ScriptExhausted);
  // One clear belongs to the size warning and one to the character-set screen; the note in between
  // adds none, but both tones are its own.
  EXPECT_EQ(screen.clears(), 2);
  EXPECT_EQ(screen.tones(), 2);
  EXPECT_EQ(screen.text(2, 29, 21), "*** CHARACTER SET ***");
}

// A file that is no text is refused here, before the individual is chosen.
TEST_F(SurveyTest, NoTextTakesTheNotAsciiRoute) {
  // The length is given so that the zero byte and the line end after it reach the file; it is the
  // zero byte that makes this no text.
  setText(std::string("Hi\0\r\n", 5));
  try {
    survey();
    // Without this a survey that returned normally would pass the test, as the only other check of
    // the outcome is in the handler.
    ADD_FAILURE() << "the survey took a file that is no text";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(session::operationOf(failure), session::Operation::TextCleaning);
  }
  EXPECT_EQ(screen.clears(), 0);
  // The failure leaves the survey by an exception, and the text file must still be closed on that
  // way out.
  EXPECT_EQ(files.openCount(), 0u);
}

}  // namespace
}  // namespace appendtest
