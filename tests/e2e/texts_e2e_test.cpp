// The texts a family historian has today, imported through the real screens
// into a database built by paf-make and read back with paf-notes: a UTF-8
// obituary, a Windows-1252 letter, a table with tabs and a paragraph saved as
// one long line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace e2e {
namespace {

namespace keys = console::keys;

std::string familyDescription() {
  std::string d;
  for (int rin = 1; rin <= 5; ++rin) d += "individual " + std::to_string(rin) + " Baker / Person\n";
  return d;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TextsRun : public ProgramRun {
 protected:
  void SetUp() override { makeDatabase("PAF", familyDescription()); }

  // From the opening screen to the moment the text is confirmed.
  static void nameText(PtyTerminal& t, const std::string& name) {
    t.press("C");
    ASSERT_TRUE(t.waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t.dump();
    t.typeLine("PAF");
    ASSERT_TRUE(t.waitUntil([&] { return t.cursor() == console::FieldSpot{5, 47}; })) << t.dump();
    t.typeLine("TEXT");
    t.typeLine(name);
    ASSERT_TRUE(t.waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t.dump();
    t.press(keys::Enter);
  }

  // The character-set screen, then P.
  static void expectCharacterScreen(PtyTerminal& t, const std::string& setLine, const std::string& plainLine,
                                    const std::string& examplesLine, const std::string& leftOutLine, bool tabs) {
    ASSERT_TRUE(t.waitForText(18, 20, "Do you want to <P>roceed or <Q>uit ?")) << t.dump();
    EXPECT_EQ(t.text(9, 29, 21), "*** CHARACTER SET ***");
    EXPECT_TRUE(t.allBright(9, 29, 21));
    EXPECT_EQ(t.rowTrimmed(11), std::string(11, ' ') + setLine);
    EXPECT_EQ(t.rowTrimmed(12), std::string(11, ' ') + plainLine);
    EXPECT_EQ(t.rowTrimmed(13), examplesLine.empty() ? "" : std::string(11, ' ') + examplesLine);
    EXPECT_EQ(t.rowTrimmed(14), std::string(11, ' ') + leftOutLine);
    EXPECT_EQ(t.rowTrimmed(15),
              tabs ? std::string(11, ' ') + "Tabs become blanks up to the next multiple of 8 columns." : "");
    EXPECT_EQ(t.rowTrimmed(18), std::string(19, ' ') + "Do you want to <P>roceed or <Q>uit ?");
    t.press("p");
  }

  // The specific-or-all question, S, the RIN, Y, and N at the end.
  void importInto(PtyTerminal& t, int rin) {
    ASSERT_TRUE(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t.dump();
    t.press("S");
    ASSERT_TRUE(t.waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t.dump();
    t.typeLine(std::to_string(rin));
    ASSERT_TRUE(t.waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t.dump();
    t.press("Y");
    ASSERT_TRUE(t.waitForText(8, 20, "Would you like to add another file [Y/N] ? ")) << t.dump();
    t.press("N");
    auto ending = t.waitForExit();
    ASSERT_TRUE(ending) << t.dump();
    EXPECT_EQ(ending->status, 0);
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
  }
};

TEST_F(TextsRun, Utf8ObituaryFromAWebPage) {
  writeFile("TEXT/obit.txt",
            "Obituary of Jos\xc3\xa9 M\xc3\xbcller (1850\xe2\x80\x93" "1921)\r\n"
            "\xe2\x80\x9cHe was a kind man,\xe2\x80\x9d said his daughter \xc3\x85se.\r\n"
            "Mr.\xc2\xa0" "Baker read the lesson \xe2\x80\x94 Psalm 23\xe2\x80\xa6\r\n");
  auto t = startAtOpening();
  nameText(*t, "obit.txt");
  expectCharacterScreen(*t, "The text is read as UTF-8.", "Characters stored in a plain form : 9",
                        "  for example \x82 as e, \x81 as u, \x8f as A", "Characters left out               : 0", false);
  importInto(*t, 2);
  EXPECT_EQ(notesOf("PAF", 2),
            "\nObituary of Jose Muller (1850-1921)\n\"He was a kind man,\" said his daughter Ase.\n"
            "Mr. Baker read the lesson -- Psalm 23...\n");
}

TEST_F(TextsRun, Windows1252Letter) {
  writeFile("TEXT/brief.txt",
            "Liebe Schwester,\r\nwir gr\xfc\xdf" "en Dich aus M\xfcnchen \x96 es geht uns gut.\r\n"
            "Dein Bruder J\xfcrgen\r\n");
  auto t = startAtOpening();
  nameText(*t, "brief.txt");
  expectCharacterScreen(*t, "The text is read as Windows-1252.", "Characters stored in a plain form : 5",
                        "  for example \x81 as u, \xe1 as ss", "Characters left out               : 0", false);
  importInto(*t, 3);
  EXPECT_EQ(notesOf("PAF", 3), "\nLiebe Schwester,\nwir grussen Dich aus Munchen - es geht uns gut.\nDein Bruder Jurgen\n");
}

TEST_F(TextsRun, TableWithTabsKeepsItsColumns) {
  writeFile("TEXT/table.txt", "Name\tBorn\tDied\r\nJohn Baker\t1846\t1910\r\nAnn Baker\t1850\t1921\r\n");
  auto t = startAtOpening();
  nameText(*t, "table.txt");
  expectCharacterScreen(*t, "The text is read as UTF-8.", "Characters stored in a plain form : 0", "",
                        "Characters left out               : 0", true);
  importInto(*t, 4);
  EXPECT_EQ(notesOf("PAF", 4),
            "\nName    Born    Died\nJohn Baker      1846    1910\nAnn Baker       1850    1921\n");
}

// A paragraph saved as one line of 600 characters.
std::string paragraphOf600() {
  std::string paragraph;
  const char* words[] = {"The", "family", "farmed", "the", "banks", "of", "the", "Windrush", "for",
                         "three", "generations,", "until", "the", "mill", "closed."};
  for (int i = 0; paragraph.size() < 600; ++i) paragraph += (i ? " " : "") + std::string(words[i % 15]);
  paragraph.resize(600);
  while (paragraph.back() == ' ') paragraph.pop_back();
  return paragraph;
}

// The stored lines after the empty one before the text, joined again by the
// blanks the cuts took away; every piece checked on the way.
std::string joinedPieces(const std::vector<std::string>& stored, std::size_t atMost, bool lastToo) {
  std::string joined;
  for (std::size_t i = 1; i < stored.size(); ++i) {
    if (lastToo || i + 1 < stored.size()) {
      EXPECT_LE(stored[i].size(), atMost) << i;
    }
    EXPECT_NE(stored[i].front(), ' ') << i;
    EXPECT_NE(stored[i].back(), ' ') << i;
    joined += (i > 1 ? " " : "") + stored[i];
  }
  return joined;
}

// Saved as one line: the long-line note, no character-set screen (plain
// ASCII), and every cut at a blank.
TEST_F(TextsRun, ParagraphOfSixHundredCharactersIsCutAtBlanks) {
  std::string paragraph = paragraphOf600();
  writeFile("TEXT/para.txt", paragraph + "\r\n");
  auto t = startAtOpening();
  nameText(*t, "para.txt");
  ASSERT_TRUE(t->waitForText(12, 15, "Your lines are more than 80 characters long !")) << t->dump();
  t->press("p");
  importInto(*t, 5);
  std::vector<std::string> stored = linesOf(notesOf("PAF", 5));
  ASSERT_GE(stored.size(), 3u);
  EXPECT_EQ(stored[0], "");
  // A cut piece holds at most 80 characters; the last rest is kept whole
  // once it fits beside what is pending.
  EXPECT_GT(stored.back().size(), 80u);
  EXPECT_EQ(joinedPieces(stored, 80, false), paragraph);  // every cut fell at a blank, and only the blank is gone
}

// W at the note: every stored line holds at most 80 characters, the last too.
TEST_F(TextsRun, ParagraphOfSixHundredCharactersWrappedWithW) {
  std::string paragraph = paragraphOf600();
  writeFile("TEXT/para.txt", "Short first line.\r\n" + paragraph + "\r\n");
  auto t = startAtOpening();
  nameText(*t, "para.txt");
  ASSERT_TRUE(t->waitForText(15, 12, "Do you want to <W>rap them at 80, <P>roceed or <Q>uit")) << t->dump();
  t->press("w");
  importInto(*t, 5);
  std::vector<std::string> stored = linesOf(notesOf("PAF", 5));
  ASSERT_GE(stored.size(), 9u);
  EXPECT_EQ(stored[1], "Short first line.");
  stored.erase(stored.begin() + 1);
  EXPECT_EQ(joinedPieces(stored, 80, true), paragraph);
  std::ifstream log(folder.file("PAF/NOTEIN.LOG"));
  std::string line;
  std::getline(log, line);
  EXPECT_NE(line.find("  long lines wrapped  finished"), std::string::npos) << line;
}

// paf-notes --preview shows the same lines without writing anything.
TEST_F(TextsRun, PreviewShowsWhatTheImportStores) {
  writeFile("TEXT/table.txt", "John Baker\t1846\t1910\r\n\xe2\x80\x9cJos\xc3\xa9\xe2\x80\x9d\r\n");
  std::string out;
  EXPECT_EQ(runTool(programsUnderTest().pafNotes, {"--preview", folder.file("TEXT/table.txt")}, folder.path(), &out), 0) << out;
  EXPECT_EQ(out, "\nJohn Baker      1846    1910\n\"Jose\"\n");
}

}  // namespace
}  // namespace e2e
