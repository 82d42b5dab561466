// Whole sessions in a real terminal on a database written byte by byte from
// the record layouts: keys typed ahead as one script, the survey warnings and
// the line limit, the failure messages, a DOS disk copy with upper-case names,
// the all-individuals run and the carry-over menu; the files compared byte for
// byte afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "raw_database.h"

namespace e2e {
namespace {

using raw::Individual;

// RIN 1 John Smith, married to RIN 2 Mary Smith, whose note pad is block 1;
// RIN 3 has neither names nor notes. Name records: 3 SMITH, 4 JOHN, 5 MARY.
struct Database {
  std::string indiv, names, marriages, notes;
};

Database smithFamily() {
  Database d;
  d.indiv = raw::headerRecord(92, "3") + raw::individualRecord({2, 3, 0, 'M', 1, 0, 0}) +
            raw::individualRecord({2, 4, 0, 'F', 1, 0, 1}) + raw::individualRecord({0, 0, 0, 'M', 0, 0, 0});
  d.names = std::string(21, '\0') + raw::nameRecord("NAME", 3, 2) + raw::nameRecord("Smith") +
            raw::nameRecord("John", 0, 4) + raw::nameRecord("Mary");
  d.marriages = std::string(28, '\0') + raw::marriageRecord(1, 2);
  d.notes = raw::headerRecord(256, "1") + raw::noteBlock(0, std::string("\x01Kept a shop.\0", 14));
  return d;
}

// The note blocks a text stream fills from block `first` on: 254 bytes each,
// each linked to the next, the last closed by 0 and padded with 0x00.
std::string chainedBlocks(int first, const std::string& stream, int* last) {
  std::string blocks;
  int block = first;
  for (std::size_t at = 0;; at += 254, ++block) {
    bool more = at + 254 < stream.size();
    blocks += raw::noteBlock(more ? block + 1 : 0, stream.substr(at, 254));
    if (!more) break;
  }
  *last = block;
  return blocks;
}

class OwnDatabaseRun : public ProgramRun {
 protected:
  void writeDatabase(const std::string& directory, const Database& d, bool upperCase = false) {
    auto name = [&](std::string file) {
      if (upperCase)
        for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return directory + "/" + file;
    };
    writeFile(name("indiv2.dat"), d.indiv);
    writeFile(name("name2.dat"), d.names);
    writeFile(name("marr2.dat"), d.marriages);
    writeFile(name("notes2.dat"), d.notes);
  }

  std::string readFile(const std::string& name) {
    std::ifstream in(folder.file(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The cursor is placed after the screen is drawn: waited for, and still
  // there once the screen is still.
  static void expectCursorComesTo(PtyTerminal& t, console::FieldSpot spot) {
    EXPECT_TRUE(t.waitUntil([&] { return t.cursor() == spot; })) << t.dump();
    t.settle();
    EXPECT_EQ(t.cursor(), spot);
  }

  static void expectExitWithStatusZero(PtyTerminal& t) {
    auto ending = t.waitForExit();
    ASSERT_TRUE(ending) << t.dump();
    EXPECT_TRUE(ending->exited());
    EXPECT_EQ(ending->status, 0);
  }

  // After the end, with all the program wrote taken in; `textAdded`: an
  // import before the quit added text, and the screen says so.
  static void expectTerminatedScreen(PtyTerminal& t, bool textAdded = false) {
    EXPECT_EQ(t.text(2, 34, 14), "* TERMINATED *") << t.dump();
    EXPECT_TRUE(t.allBright(2, 34, 14));
    if (textAdded)
      EXPECT_EQ(t.rowTrimmed(5), "          You have just used NOTEIN.EXE and added text to your PAF notes.");
    else
      EXPECT_EQ(t.text(5, 11, 59), "You have just used NOTEIN.EXE but have not entered any text");
  }
};

// A tester's whole script sent in one write: both survey warnings are passed
// with P, RIN 2 is taken, and the 800-line text stops at the limit screen. The
// note pad then holds its old line and the first 704 lines, nothing else.
TEST_F(OwnDatabaseRun, ScriptTypedAheadThroughBothWarningsToTheLineLimit) {
  Database d = smithFamily();
  writeDatabase("DATA", d);
  std::string text, stream = std::string("\x01Kept a shop.\0", 14);
  for (int line = 1; line <= 800; ++line) {
    char words[40];
    std::snprintf(words, sizeof words, "Line %03d of a long letter", line);
    std::string shown = line == 1 ? std::string(100, 'w') : std::string(words);
    text += shown + "\r\n";
    if (line <= 704) stream += (line == 1 ? std::string(1, '\x01') : std::string(1, '\0')) + shown + '\0';
  }
  ASSERT_GE(text.size(), 20000u);
  writeFile("TEXT/letter.txt", text);

  auto t = startAtOpening();
  t->send("CDATA\rTEXT\rletter.txt\r\rpps2\ry");
  ASSERT_TRUE(t->waitForText(6, 1, "Press any key to continue ")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(2), "You have reached the limit of 704 note lines for RIN # 2");
  EXPECT_TRUE(t->allNormal(2, 1, 30));
  EXPECT_TRUE(t->allBright(2, 31, 4));
  EXPECT_TRUE(t->allNormal(2, 35, 20));
  EXPECT_TRUE(t->allBright(2, 55, 3));
  EXPECT_EQ(t->rowTrimmed(4), "Input from letter.txt terminated.");
  EXPECT_TRUE(t->allBright(4, 12, 10));
  expectCursorComesTo(*t, {7, 1});

  t->send("qn");
  expectExitWithStatusZero(*t);
  for (int row = 1; row <= console::kRows; ++row) EXPECT_EQ(t->rowTrimmed(row), "") << "row " << row;

  int last = 0;
  std::string blocks = chainedBlocks(1, stream, &last);
  // Block 1 was the pad's last block, so the chain goes on with the fresh blocks 2, 3, ...
  std::string expected = raw::headerRecord(128, std::to_string(last)) + d.notes.substr(128, 128) + blocks;
  EXPECT_EQ(readFile("DATA/notes2.dat"), expected);
  EXPECT_EQ(readFile("DATA/indiv2.dat"), d.indiv);
}

// Every way the setup and the import can fail, in turn: a data directory that
// does not exist, a text directory that does not exist, and a text holding a
// NUL byte (named zero.txt: nul.txt would be the device NUL on Windows), refused as soon as the text is confirmed, before an individual is
// chosen. The files stay as they were; R starts again from scratch and Q
// ends on the terminated screen with status 0.
TEST_F(OwnDatabaseRun, FailuresShowTheirMessagesAndLeaveTheFilesAlone) {
  Database d = smithFamily();
  writeDatabase("DATA", d);
  writeFile("TEXT/zero.txt", std::string("First line\r\nBad\0byte\r\nLast\r\n", 28));
  auto t = startAtOpening();
  t->press("C");
  t->typeLine("\\no\\such\\place");
  ASSERT_TRUE(t->waitForText(12, 26, "<R>e-enter or <Q>uit ?")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(10), std::string(24, ' ') + "Path \\no\\such\\place\\ not found");
  EXPECT_TRUE(t->allBright(10, 25, 20));
  EXPECT_TRUE(t->allNormal(10, 45, 10));

  t->press("r");
  ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(10).empty(); })) << t->dump();
  expectCursorComesTo(*t, {3, 47});
  // An absolute directory with forward slashes and no closing separator.
  t->typeLine(folder.file("DATA"));
  ASSERT_TRUE(t->waitForText(3, 47, folder.file("DATA") + "\\")) << t->dump();
  ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{5, 47}; })) << t->dump();
  t->typeLine("NOWHERE");
  t->typeLine("letter.txt");
  ASSERT_TRUE(t->waitForText(10, 18, "Bad Text Filename please re-enter")) << t->dump();
  EXPECT_TRUE(t->allBright(10, 18, 33));
  ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{5, 47}; })) << t->dump();
  EXPECT_EQ(t->text(5, 47, 20), std::string(20, ' '));
  EXPECT_EQ(t->text(7, 47, 15), std::string(15, ' '));

  t->send("TEXT\rzero.txt\r\r");
  ASSERT_TRUE(t->waitForText(12, 25, "<R>estart or <Q>uit ?")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(10), std::string(14, ' ') + "Your file seems to not be an ASCII text file.");
  EXPECT_TRUE(t->allNormal(10, 15, 45));
  EXPECT_TRUE(t->look(12, 26).bright());
  EXPECT_TRUE(t->look(12, 39).bright());
  EXPECT_TRUE(t->allNormal(12, 27, 12));
  EXPECT_EQ(readFile("DATA/notes2.dat"), d.notes);
  EXPECT_EQ(readFile("DATA/indiv2.dat"), d.indiv);

  t->press("x");
  // Wine's console holds a lone Escape back as the start of a sequence.
  if (!programsUnderTest().underWine) t->press(console::keys::Escape);
  t->settle();
  EXPECT_EQ(t->text(10, 15, 4), "Your");
  t->press("r");
  ASSERT_TRUE(t->waitUntil([&] { return t->rowTrimmed(10).empty(); })) << t->dump();
  ASSERT_TRUE(t->waitForText(7, 14, "Name.ext of input Text File    : ")) << t->dump();
  expectCursorComesTo(*t, {3, 47});
  t->typeLine("NOWHERE");
  ASSERT_TRUE(t->waitForText(10, 25, "Path NOWHERE\\ not found")) << t->dump();
  t->press("q");
  expectExitWithStatusZero(*t);
  expectTerminatedScreen(*t);
}

// A database copied from a DOS disk, every name in capitals, named through a
// relative directory in small letters (drive-relative, c:olddisk, where the
// drive letter is no real one); a REPEAT.$$$ already lies in the current
// directory. All three individuals get the text, in RIN order, and the menu's
// choice 3 asks only for the data directory.
TEST_F(OwnDatabaseRun, DiskCopyInCapitalsAllIndividualsThenANewDatabase) {
  Database d = smithFamily();
  writeDatabase("OLDDISK", d, true);
  writeFile("TEXT/NOTE.TXT", "Hi\r\n");
  writeFile("REPEAT.$$$", "left over\r\n");
  const bool wine = programsUnderTest().underWine;
  // On Windows c: is drive C itself, not the current directory's drive.
  const std::string disk = wine ? "olddisk" : "c:olddisk";
  auto t = startAtOpening();
  t->send("C" + disk + "\rTEXT\rnote.txt\r\ra");
  ASSERT_TRUE(t->waitForText(9, 18, "<Y>es, <R>e-enter selection, or <Q>uit ")) << t->dump();
  const std::string indent(17, ' ');
  EXPECT_EQ(t->rowTrimmed(4), indent + "You have just request to add note.txt");
  EXPECT_EQ(t->rowTrimmed(5), indent + "to ALL INDIVIDUALS in your data base.");
  EXPECT_EQ(t->rowTrimmed(7), indent + "Are your sure this is what you want to do ?");
  for (int column : {19, 26, 51}) EXPECT_TRUE(t->look(9, column).bright()) << column;
  EXPECT_TRUE(t->allNormal(9, 20, 6));

  t->press("y");
  ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ")) << t->dump();
  EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
  std::string hi("\x01Hi\0", 4);
  std::string expectedNotes = raw::headerRecord(128, "3") + d.notes.substr(128, 128) +
                              raw::noteBlock(0, std::string("\x01Kept a shop.\0", 14) + hi) +
                              raw::noteBlock(0, hi) + raw::noteBlock(0, hi);
  EXPECT_EQ(readFile("OLDDISK/NOTES2.DAT"), expectedNotes);
  std::string expectedIndiv = d.indiv;
  raw::putInt16(expectedIndiv, 92 + 90, 2);
  raw::putInt16(expectedIndiv, 3 * 92 + 90, 3);
  EXPECT_EQ(readFile("OLDDISK/INDIV2.DAT"), expectedIndiv);

  t->press("y");
  ASSERT_TRUE(t->waitForText(7, 15, "Select choice by number ")) << t->dump();
  // Wine's console holds a lone Escape back as the start of a sequence.
  t->send(wine ? "7" : "7\x1b");
  t->settle();
  EXPECT_EQ(t->text(7, 15, 24), "Select choice by number ");
  t->press("3");
  ASSERT_TRUE(t->waitForText(3, 14, "Drive:\\path\\ of PAF Data Files : ")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(5), "");
  EXPECT_EQ(t->rowTrimmed(7), "");
  EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
  t->typeLine("OLDDISK\\");
  // The text is kept, so the selection form follows at once, its title still
  // in the bright white of the field just typed.
  ASSERT_TRUE(t->waitForText(1, 20, "NOTES TO PRINT or TRANFER")) << t->dump();
  EXPECT_TRUE(t->allBright(1, 20, 25));
  t->send("\r\r");
  ASSERT_TRUE(t->waitForText(9, 22, "Press <R>e-enter, or <Q>uit ")) << t->dump();
  t->press("Q");
  expectExitWithStatusZero(*t);
  expectTerminatedScreen(*t, true);
  EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
}

}  // namespace
}  // namespace e2e
