// The texts a family historian has today, imported through the real screens
// into a database built by paf-make and read back with paf-notes: a UTF-8
// obituary, a Windows-1252 letter, a table with tabs and a paragraph saved as
// one long line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace e2e {
namespace {

namespace keys = console::keys;

std::string bakerFamily() {
  std::string d;
  for (int rin = 1; rin <= 5; ++rin) d += "individual " + std::to_string(rin) + " Baker / Person\n";
  // RIN 6's pad ends 27 bytes into its block's second record.
  d += "individual 6 Baker / Noted\n  note " + std::string(150, 'n') + "\n";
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
  void SetUp() override { makeDatabase("PAF", bakerFamily()); }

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

  static constexpr const char* kKeysLine = "    <P>roceed, <N>ext set, <A>SCII only or <Q>uit ?";

  // The character-set screen: waits for it and checks the set it shows.
  static void expectCharacterScreen(PtyTerminal& t, const std::string& set) {
    ASSERT_TRUE(t.waitForText(4, 5, "The text is read as ")) << t.dump();
    ASSERT_TRUE(t.waitUntil([&] { return t.rowTrimmed(23) == kKeysLine; })) << t.dump();
    t.settle();  // drawn whole
    EXPECT_EQ(t.text(2, 29, 21), "*** CHARACTER SET ***");
    EXPECT_TRUE(t.allBright(2, 29, 21));
    EXPECT_EQ(t.rowTrimmed(4), "    The text is read as " + set + ".");
  }
  // The same, then P.
  static void proceedFrom(PtyTerminal& t, const std::string& set) {
    expectCharacterScreen(t, set);
    t.press("p");
  }
  // Waits until the screen shows `set` after a key, with `line` as its first
  // preview line.
  static void waitForSet(PtyTerminal& t, const std::string& set, const std::string& line) {
    ASSERT_TRUE(t.waitUntil([&] {
      return t.rowTrimmed(4) == "    The text is read as " + set + "." && t.rowTrimmed(9) == "      line 1: " + line &&
             t.rowTrimmed(23) == kKeysLine;
    })) << t.dump();
  }

  // The note pads' bytes as stored.
  std::string storedNotes() {
    std::ifstream in(folder.file("PAF/notes2.dat"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
  expectCharacterScreen(*t, "UTF-8");
  EXPECT_EQ(t->rowTrimmed(9), "      line 1: Obituary of Jos\x82 M\x81ller (1850-1921)");
  EXPECT_EQ(t->rowTrimmed(10), "      line 2: \"He was a kind man,\" said his daughter \x8fse.");
  EXPECT_EQ(t->rowTrimmed(11), "      line 3: Mr. Baker read the lesson -- Psalm 23...");
  EXPECT_EQ(t->rowTrimmed(13), "    Letters kept from code page 437   : 3");
  EXPECT_EQ(t->rowTrimmed(14), "    Characters stored in a plain form : 6");
  EXPECT_EQ(t->rowTrimmed(15), "    Characters left out               : 0");
  t->press("p");
  importInto(*t, 2);
  EXPECT_EQ(notesOf("PAF", 2),
            "\nObituary of Jos\xc3\xa9 M\xc3\xbcller (1850-1921)\n\"He was a kind man,\" said his daughter \xc3\x85se.\n"
            "Mr. Baker read the lesson -- Psalm 23...\n");
  EXPECT_NE(storedNotes().find("Jos\x82 M\x81ller"), std::string::npos);
}

TEST_F(TextsRun, Windows1252Letter) {
  writeFile("TEXT/brief.txt",
            "Liebe Schwester,\r\nwir gr\xfc\xdf" "en Dich aus M\xfcnchen \x96 es geht uns gut.\r\n"
            "Dein Bruder J\xfcrgen\r\n");
  auto t = startAtOpening();
  nameText(*t, "brief.txt");
  proceedFrom(*t, "Windows-1252");
  importInto(*t, 3);
  EXPECT_EQ(notesOf("PAF", 3),
            "\nLiebe Schwester,\nwir gr\xc3\xbc\xc3\x9f" "en Dich aus M\xc3\xbcnchen - es geht uns gut.\nDein Bruder J\xc3\xbcrgen\n");
}

TEST_F(TextsRun, TableWithTabsKeepsItsColumns) {
  writeFile("TEXT/table.txt", "Name\tBorn\tDied\r\nJohn Baker\t1846\t1910\r\nAnn Baker\t1850\t1921\r\n");
  auto t = startAtOpening();
  nameText(*t, "table.txt");
  expectCharacterScreen(*t, "UTF-8");
  EXPECT_EQ(t->rowTrimmed(19), "    Tabs become blanks up to the next multiple of 8 columns.");
  t->press("p");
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
  ASSERT_TRUE(t->waitForText(15, 18, "Do you want to <P>roceed or <Q>uit ")) << t->dump();
  // The line below may come in a later read than this one.
  EXPECT_TRUE(t->waitUntil([&] {
    return t->text(16, 18, 31) == "or <W>rap them at 80 characters" && t->look(16, 22).bright();
  })) << t->dump();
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
  EXPECT_EQ(out, "\nJohn Baker      1846    1910\n\"Jos\xc3\xa9\"\n");
}

// With a RIN, --preview shows what that pad receives: the cuts depend on how
// full its last block is, and the preview makes them as the import does.
TEST_F(TextsRun, PreviewOfAPadWithNotesMatchesTheImportByteForByte) {
  std::string words;
  while (words.size() < 230) words += "a letter from the old country ";
  writeFile("TEXT/long.txt", words + "\r\nYours.\r\n");
  std::string forPad, forNewPad;
  const Command& pafNotes = programsUnderTest().pafNotes;
  ASSERT_EQ(runTool(pafNotes, {"--preview", folder.file("TEXT/long.txt"), folder.file("PAF"), "6"}, folder.path(), &forPad), 0)
      << forPad;
  ASSERT_EQ(runTool(pafNotes, {"--preview", folder.file("TEXT/long.txt")}, folder.path(), &forNewPad), 0) << forNewPad;
  EXPECT_NE(forPad, forNewPad);  // a new pad keeps the long line whole; this one cuts it
  std::string before = notesOf("PAF", 6);
  auto t = startAtOpening();
  nameText(*t, "long.txt");
  ASSERT_TRUE(t->waitForText(12, 15, "Your lines are more than 80 characters long !")) << t->dump();
  t->press("p");
  importInto(*t, 6);
  EXPECT_EQ(notesOf("PAF", 6), before + forPad);

  std::string wrapped;
  ASSERT_EQ(runTool(pafNotes, {"--preview", "--wrap", folder.file("TEXT/long.txt"), folder.file("PAF"), "6"},
                    folder.path(), &wrapped), 0) << wrapped;
  for (const std::string& line : linesOf(wrapped)) EXPECT_LE(line.size(), 80u) << line;
  std::string refused;
  EXPECT_EQ(runTool(pafNotes, {"--preview", folder.file("TEXT/long.txt"), folder.file("PAF"), "60"}, folder.path(), &refused), 2);
  EXPECT_NE(refused.find("RIN 60 is not in the database"), std::string::npos) << refused;
}

// The same names in every character set a family historian's files come in:
// each text is made here in its own bytes, imported through the real
// screens, and read back as stored (code page 437) and as paf-notes prints it.
struct Encoded {
  const char* name;
  std::string bytes;
  const char* set;      // as the character-set screen names it
  std::string stored;   // the note pad's bytes, as stored
};

const Encoded kEncoded[] = {
    {"Utf8", "M\xc3\x9cLLER, J\xc3\xbcrgen M\xc3\xbcller und S\xc3\xb8ren\r\nBERNAT, \xc5\x81ukasz; Pawe\xc5\x82 \xc5\xbbUROWSKI\r\n",
     "UTF-8", "M\x9aLLER, J\x81rgen M\x81ller und Soren\x00\x00" "BERNAT, Lukasz; Pawel ZUROWSKI"},
    {"Windows1252", "M\xfcller und S\xf8ren, \x84" "Gr\xfc\xdf" "e\x93\r\n", "Windows-1252",
     "M\x81ller und Soren, \"Gr\x81\xe1" "e\""},
    {"Windows1250", "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f; Pawe\xb3 \xafUROWSKI, \x9cwi\xeaty M\xfcller\r\n", "Windows-1250",
     "BERNAT, Lukasz ur. L\xa2" "dz; Pawel ZUROWSKI, swiety M\x81ller"},
    {"Iso8859_2", "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\xbc; Pawe\xb3 \xafUROWSKI, \xb6wi\xb1tek M\xfcller\r\n", "ISO-8859-2",
     "BERNAT, Lukasz ur. L\xa2" "dz; Pawel ZUROWSKI, swiatek M\x81ller"},
    {"CodePage437", "M\x81ller, J\x81rgen: \x84rger in K\x94ln, \x91 und \x8f\r\n", "DOS code page 437",
     "M\x81ller, J\x81rgen: \x84rger in K\x94ln, \x91 und \x8f"},
    {"CodePage850", "M\x9dLLER, S\x9bren i Bj\x9brn, M\x81ller \x91r\x9b\r\n", "DOS code page 850",
     "MOLLER, Soren i Bjorn, M\x81ller \x91ro"},
    // Code page 865 holds the Danish letters where 850 does: the same bytes,
    // the same stored text.
    {"CodePage865", "S\x9bren M\x9dLLER og M\x81ller p\x86 \x92r\x9b\r\n", "DOS code page 850",
     "Soren MOLLER og M\x81ller p\x86 \x92ro"},
};

class EncodedTexts : public TextsRun, public ::testing::WithParamInterface<Encoded> {};

TEST_P(EncodedTexts, NamesAreStoredAsTheDatabaseHoldsThem) {
  const Encoded& c = GetParam();
  writeFile("TEXT/names.txt", c.bytes);
  auto t = startAtOpening();
  nameText(*t, "names.txt");
  proceedFrom(*t, c.set);
  importInto(*t, 2);
  EXPECT_NE(storedNotes().find(std::string("\x01") + c.stored + std::string(1, '\0')), std::string::npos)
      << notesOf("PAF", 2);
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodedTexts, ::testing::ValuesIn(kEncoded),
                         [](const auto& info) { return std::string(info.param.name); });

// paf-notes prints code page 437 letters as UTF-8.
TEST_F(TextsRun, PafNotesShowsKeptLettersAsUtf8) {
  writeFile("TEXT/m.txt", "M\x81ller\r\n");
  auto t = startAtOpening();
  nameText(*t, "m.txt");
  proceedFrom(*t, "DOS code page 437");
  importInto(*t, 5);
  EXPECT_EQ(notesOf("PAF", 5), "\nM\xc3\xbcller\n");
}

// One line from an older editor in a UTF-8 text: read as Windows-1252, the
// rest as UTF-8, and the screen says so.
TEST_F(TextsRun, Utf8WithOneLatinOneLine) {
  writeFile("TEXT/mixed.txt", "Sie schaut \xe2\x80\x9ew\xc3\xa4hlen\xe2\x80\x9c, sch\xc3\xb6n.\r\n"
                              "Er sagte: w\xe4hlen Sie M\xfcller.\r\nGr\xc3\xbc\xc3\x9f" "e\r\n");
  auto t = startAtOpening();
  nameText(*t, "mixed.txt");
  expectCharacterScreen(*t, "UTF-8");
  EXPECT_EQ(t->rowTrimmed(5), "    1 line was mixed: its bytes that are not UTF-8 are read as Windows-1252.");
  EXPECT_EQ(t->rowTrimmed(10), "      line 2: Er sagte: w\x84hlen Sie M\x81ller.");
  t->press("p");
  importInto(*t, 3);
  EXPECT_NE(storedNotes().find("\x01Sie schaut \"w\x84hlen\", sch\x94n.\0\0Er sagte: w\x84hlen Sie M\x81ller.\0\0Gr\x81\xe1" "e"),
            std::string::npos);
}

// N steps to the next set and redraws the lines; P goes on with the set
// shown, and the import reads the text so.
TEST_F(TextsRun, TheStepKeyChangesTheSet) {
  writeFile("TEXT/pl.txt", "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f\r\n");  // Windows-1250
  auto t = startAtOpening();
  nameText(*t, "pl.txt");
  expectCharacterScreen(*t, "Windows-1250");
  EXPECT_EQ(t->rowTrimmed(9), "      line 1: BERNAT, Lukasz ur. L\xa2" "dz");
  t->press("n");
  waitForSet(*t, "ISO-8859-2", "BERNAT, Lukasz ur. L\xa2" "d");
  t->press("n");
  waitForSet(*t, "DOS code page 437", "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f");
  for (int i = 0; i < 9; ++i) t->press("n");  // round past the first set
  waitForSet(*t, "ISO-8859-2", "BERNAT, Lukasz ur. L\xa2" "d");
  t->press("p");
  importInto(*t, 4);
  EXPECT_EQ(notesOf("PAF", 4), "\nBERNAT, Lukasz ur. L\xc3\xb3" "d\n");
  std::ifstream log(folder.file("PAF/NOTEIN.LOG"));
  std::string line;
  std::getline(log, line);
  EXPECT_NE(line.find("  left out 1  read as ISO-8859-2  "), std::string::npos) << line;
}

TEST_F(TextsRun, PlainAsciiOnlyStoresMuller) {
  writeFile("TEXT/m.txt", "M\xc3\xbcller und S\xc3\xb8ren\r\n");
  auto t = startAtOpening();
  nameText(*t, "m.txt");
  expectCharacterScreen(*t, "UTF-8");
  t->press("a");
  ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(23) == "    <P>roceed, <N>ext set, <A>ll letters or <Q>uit ?"; }))
      << t->dump();
  t->settle();
  EXPECT_EQ(t->rowTrimmed(9), "      line 1: Muller und Soren");
  t->press("p");
  importInto(*t, 2);
  EXPECT_EQ(notesOf("PAF", 2), "\nMuller und Soren\n");
  std::ifstream log(folder.file("PAF/NOTEIN.LOG"));
  std::string line;
  std::getline(log, line);
  EXPECT_NE(line.find("  plain forms 2  left out 0  read as UTF-8, plain ASCII only  "), std::string::npos) << line;
}

TEST_F(TextsRun, RussianIsTransliterated) {
  writeFile("TEXT/ru.txt", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2 \xd0\x9f\xd1\x91\xd1\x82\xd1\x80, "
                           "\xd0\x96\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2\xd0\xb0 \xd0\xa9\xd1\x83\xd0\xba\xd0\xb8\xd0\xbd\xd0\xb0 1850\r\n"
                           // ЖУКОВ Г. ЩУКИН: a surname in capitals stays in capitals.
                           "\xd0\x96\xd0\xa3\xd0\x9a\xd0\x9e\xd0\x92 \xd0\x93. \xd0\xa9\xd0\xa3\xd0\x9a\xd0\x98\xd0\x9d\r\n");
  auto t = startAtOpening();
  nameText(*t, "ru.txt");
  expectCharacterScreen(*t, "UTF-8");
  EXPECT_EQ(t->rowTrimmed(10), "      line 2: ZHUKOV G. SHCHUKIN");
  t->press("p");
  importInto(*t, 3);
  EXPECT_EQ(notesOf("PAF", 3), "\nIvanov Petr, Zhukova Shchukina 1850\nZHUKOV G. SHCHUKIN\n");
}

// A text that would lose most of its characters is refused: only Q is
// offered, and the database is not touched.
TEST_F(TextsRun, ChineseTextIsRefused) {
  writeFile("TEXT/zh.txt", "\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99 1940\r\n\xe7\x94\x9f\xe4\xba\x8e\xe9\xa6\x99\xe6\xb8\xaf\r\n");
  std::string before = storedNotes();
  auto t = startAtOpening();
  nameText(*t, "zh.txt");
  ASSERT_TRUE(t->waitForText(23, 5, "Press <Q> to quit.")) << t->dump();
  t->settle();
  EXPECT_EQ(t->rowTrimmed(21), "    More than one character in ten would be left out:");
  EXPECT_EQ(t->rowTrimmed(22), "    the text cannot be stored faithfully.");
  EXPECT_EQ(t->rowTrimmed(16), "      U+674E on line 1:  1940");
  t->press("p");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(storedNotes(), before);
}

// A letter saved over by another (a new file renamed into place, as editors
// save) while the user picks the individual: before its first write the
// import shows the survey's screens for the text the file now holds, and
// stores it as answered there; a text that cannot be stored faithfully is
// refused there, with nothing written.
TEST_F(TextsRun, ALetterSavedOverAfterItsSurveyIsSurveyedAgain) {
  struct Case {
    std::string savedOver;
    bool stored;
  } cases[] = {
      {"Pozdrowienia z \xa3odzi, od pani W\xf3jcik: za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1, Krak\xf3w i Gda\xf1sk.\r\n",
       true},
      {"\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99 1940\r\n\xe7\x94\x9f\xe4\xba\x8e\xe9\xa6\x99\xe6\xb8\xaf\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    writeFile("TEXT/letter.txt", "A short letter in plain words.\r\n");
    const std::string before = storedNotes();
    auto t = startAtOpening();
    nameText(*t, "letter.txt");
    ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
    writeFile("TEXT/letter.new", c.savedOver);
    std::filesystem::rename(folder.file("TEXT/letter.new"), folder.file("TEXT/letter.txt"));
    t->press("S");
    ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
    t->typeLine("2");
    ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
    t->press("Y");
    if (c.stored) {
      proceedFrom(*t, "Windows-1250");
      ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ")) << t->dump();
      t->press("N");
    } else {
      ASSERT_TRUE(t->waitForText(23, 5, "Press <Q> to quit.")) << t->dump();
      EXPECT_EQ(t->rowTrimmed(22), "    the text cannot be stored faithfully.");
      EXPECT_EQ(storedNotes(), before);  // asked before the first write
      t->press("Q");
    }
    auto ending = t->waitForExit();
    ASSERT_TRUE(ending) << t->dump();
    EXPECT_EQ(ending->status, 0);
    std::string report;
    EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
    const std::string log = bytesOf("PAF/NOTEIN.LOG");
    const std::string lastLine = log.substr(log.rfind('\n', log.size() - 2) + 1);
    if (c.stored) {
      EXPECT_EQ(notesOf("PAF", 2),
                "\nPozdrowienia z Lodzi, od pani W\xc3\xb3jcik: zaz\xc3\xb3lc gesla jazn, Krak\xc3\xb3w i Gdansk.\n");
      EXPECT_NE(lastLine.find("read as Windows-1250"), std::string::npos) << lastLine;
    } else {
      EXPECT_EQ(storedNotes(), before);
      EXPECT_NE(lastLine.find("quit before its first write"), std::string::npos) << lastLine;
    }
  }
}

}  // namespace
}  // namespace e2e
