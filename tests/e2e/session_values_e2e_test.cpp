// What the screens show of the values an individual record holds, and what
// the carry-over keeps of the session's, read from outside the running
// program: the date line of the candidate display for every kind of packed
// date, and the bytes of REPEAT.$$$ between the individuals of a run over all
// of them, on databases written byte by byte from the record layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"
#include "raw_database.h"

namespace e2e {
namespace {

// An individual without names or family, with its two packed dates.
std::string datedIndividual(const std::string& birth, const std::string& christening) {
  std::string record = raw::individualRecord({0, 0, 0, 'M', 0, 0, 0});
  record.replace(11, 4, birth);
  record.replace(23, 4, christening);
  return record;
}

std::string packed(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
  return std::string{static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3)};
}

struct DatedCase {
  const char* what;
  std::string birth, christening;
  std::string line;  // row 5 from column 25, as shown
};

class SessionValuesRun : public ProgramRun {
 protected:
  // An empty name file and marriage file, and a notes file without blocks.
  void writeDatabaseOf(const std::string& directory, const std::string& individuals) {
    writeFile(directory + "/indiv2.dat", individuals);
    writeFile(directory + "/name2.dat", std::string(21, '\0'));
    writeFile(directory + "/marr2.dat", std::string(28, '\0'));
    writeFile(directory + "/notes2.dat", raw::headerRecord(256, "0"));
  }
};

// The date line is the label and the date text as they are, blanks and all:
// an exact date has two blanks before its day and before its year, a missing
// day or month leaves its blanks, a qualifier stands in front, a second year
// follows a slash; a year of 0 or after 1991 is no date, and the christening
// date is shown only when the birth date is none.
TEST_F(SessionValuesRun, TheCandidateShowsEachKindOfDateAsItIsPacked) {
  const std::string none = packed(0, 0, 0, 0);
  const DatedCase cases[] = {
      {"exact", packed(0x7C, 0x70, 0x96, 0x00), none, "Born :   5 Jan  1991"},
      {"about", packed(0x7C, 0x70, 0x95, 0x00), none, "Born : Abt  5 Jan  1991"},
      {"after, the last day of the year", packed(0x7C, 0x76, 0x7F, 0x00), none, "Born : Aft  31 Dec  1991"},
      {"before, a year only", packed(0x7C, 0x70, 0x00, 0x00), none, "Born : Bef    1991"},
      {"a month without a day", packed(0x7C, 0x72, 0x82, 0x00), none, "Born :   May  1991"},
      {"a second year", packed(0x6D, 0x51, 0x2A, 0x01), none, "Born :   10 Feb  1749/1750"},
      {"month code 13 takes the word at 13", packed(0x7C, 0x76, 0x86, 0x00), none, "Born :   1 Bef  1991"},
      {"born 1992: the christening", packed(0x7C, 0x80, 0x86, 0x00), packed(0x7C, 0x70, 0x96, 0x00),
       "Chr  :   5 Jan  1991"},
      {"no birth date: the christening", none, packed(0x7C, 0x70, 0x96, 0x00), "Chr  :   5 Jan  1991"},
      {"year 0 and no christening", packed(0x00, 0x00, 0x86, 0x00), none, "Born :"},
      {"a year alone still wins over a full christening", packed(0x7C, 0x70, 0x02, 0x00),
       packed(0x6D, 0x51, 0x2A, 0x01), "Born :     1991"},
  };
  const int count = static_cast<int>(std::size(cases));
  std::string individuals = raw::headerRecord(92, std::to_string(count));
  for (const DatedCase& c : cases) individuals += datedIndividual(c.birth, c.christening);
  writeDatabaseOf("DATES", individuals);
  writeFile("NOTE.TXT", "A line.\r\n");

  auto t = startAtOpening();
  t->send("CDATES\r\rNOTE.TXT\r\rs");
  for (int rin = 1; rin <= count; ++rin) {
    const DatedCase& c = cases[rin - 1];
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(t->waitForText(3, 10, "1> RIN if known, else [ENTER]  : ")) << t->dump();
    t->typeLine(std::to_string(rin));
    ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ?")) << t->dump();
    EXPECT_EQ(t->rowTrimmed(5), std::string(24, ' ') + c.line);
    t->press("n");
    ASSERT_TRUE(t->waitForText(14, 20, "Press <S>earch again or <Q>uit.")) << t->dump();
    t->press(rin < count ? "s" : "q");
  }
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(bytesOf("DATES/indiv2.dat"), individuals);
}

// Between two individuals of a run over all of them, REPEAT.$$$ holds the one
// line the carry-over wrote: the six file names and directory in quotes, the
// RIN it goes on with, the highest RIN as the length of indiv2.dat gives it
// (a part record at the end makes it 3.5), "A", the lines the last import
// read (705 when the limit stopped it) and the text's name, ended by CR LF.
// Nothing of it is left once the run is over.
TEST_F(SessionValuesRun, BetweenIndividualsRepeatHoldsTheCarriedValues) {
  std::string individuals = raw::headerRecord(92, "3");
  for (int rin = 1; rin <= 3; ++rin) individuals += raw::individualRecord({0, 0, 0, 'F', 0, 0, 0});
  individuals += std::string(46, '\0');
  writeDatabaseOf("PAF", individuals);
  writeFile("LONG.TXT", linesOfText(710, "Long"));

  auto t = startAtOpening();
  t->send("CPAF\r\rLONG.TXT\r\ray");
  const std::string kept = "\"PAF\\indiv2.dat\",\"PAF\\notes2.dat\",\"LONG.TXT\",\"PAF\\name2.dat\",\"PAF\\marr2.dat\",\"PAF\\\",";
  for (int rin = 1; rin <= 3; ++rin) {
    SCOPED_TRACE(rin);
    ASSERT_TRUE(t->waitForText(2, 1, "You have reached the limit of 704 note lines for RIN # " + std::to_string(rin)))
        << t->dump();
    ASSERT_TRUE(t->waitForText(6, 1, "Press any key to continue ")) << t->dump();
    if (rin > 1) {
      EXPECT_EQ(bytesOf("REPEAT.$$$"), kept + std::to_string(rin) + ",3.5,\"A\",705,\"LONG.TXT\"\r\n");
    }
    t->press("x");
  }
  ASSERT_TRUE(t->waitForText(2, 32, "** FINISHED **")) << t->dump();
  ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ")) << t->dump();
  EXPECT_FALSE(std::filesystem::exists(folder.file("REPEAT.$$$")));
  t->press("n");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  std::string report;
  EXPECT_EQ(checkNotes("PAF", &report), 0) << report;
}

// The setup's own ways back, in a real terminal: an empty text name asks
// for the text directory again before the name, N at the data check and R at
// the all-individuals confirmation ask for everything again from the data
// directory, and any other key there finishes without an import; Q at the
// empty-name prompt ends on the terminated screen without the finished title.
TEST_F(SessionValuesRun, TheSetupAsksAgainAsEachAnswerSays) {
  std::string individuals = raw::headerRecord(92, "1") + raw::individualRecord({0, 0, 0, 'M', 0, 0, 0});
  writeDatabaseOf("PAF", individuals);
  writeFile("TEXT/NOTE.TXT", "A line.\r\n");
  const std::string dataLabel = "Drive:\\path\\ of PAF Data Files : ";
  const std::string indent(13, ' ');
  auto expectEveryFieldAskedAgain = [&](PtyTerminal& t) {
    ASSERT_TRUE(t.waitForText(3, 14, dataLabel)) << t.dump();
    EXPECT_TRUE(t.waitUntil([&] { return t.cursor() == console::FieldSpot{3, 47}; })) << t.dump();
    t.settle();
    EXPECT_EQ(t.rowTrimmed(3), indent + dataLabel.substr(0, dataLabel.size() - 1));
    EXPECT_EQ(t.rowTrimmed(5), indent + "Drive\\Path\\ of input Text File :");
    EXPECT_EQ(t.rowTrimmed(7), indent + "Name.ext of input Text File    :");
    for (int row : {1, 2, 4, 6, 8, 9, 10, 11, 12}) EXPECT_EQ(t.rowTrimmed(row), "") << "row " << row;
  };

  auto t = startAtOpening();
  t->send("CPAF\rTEXT\r\r");
  ASSERT_TRUE(t->waitForText(12, 24, "<R>e-enter or <Q>uit ")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(10), std::string(21, ' ') + "You MUST enter a filename !");
  EXPECT_TRUE(t->allBright(10, 22, 27));
  EXPECT_TRUE(t->allNormal(12, 24, 1));
  EXPECT_TRUE(t->look(12, 25).bright());
  EXPECT_TRUE(t->allNormal(12, 26, 13));
  EXPECT_TRUE(t->look(12, 39).bright());
  t->send("\rx");  // only R and Q act
  t->settle();
  EXPECT_EQ(t->text(10, 22, 27), "You MUST enter a filename !");
  t->press("r");
  EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == console::FieldSpot{5, 47}; })) << t->dump();
  t->settle();
  EXPECT_EQ(t->rowTrimmed(5), indent + "Drive\\Path\\ of input Text File :");
  for (int row : {10, 12}) EXPECT_EQ(t->rowTrimmed(row), "") << "row " << row;

  t->send("TEXT\rNOTE.TXT\r");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->press("n");
  expectEveryFieldAskedAgain(*t);

  t->send("PAF\rTEXT\rNOTE.TXT\r\ra");
  ASSERT_TRUE(t->waitForText(9, 18, "<Y>es, <R>e-enter selection, or <Q>uit ")) << t->dump();
  t->press("r");
  expectEveryFieldAskedAgain(*t);

  t->send("PAF\rTEXT\rNOTE.TXT\r\ra");
  ASSERT_TRUE(t->waitForText(9, 18, "<Y>es, <R>e-enter selection, or <Q>uit ")) << t->dump();
  t->press("x");
  ASSERT_TRUE(t->waitForText(8, 20, "Would you like to add another file [Y/N] ? ")) << t->dump();
  EXPECT_EQ(t->text(2, 32, 14), "** FINISHED **");
  t->press("y");
  ASSERT_TRUE(t->waitForText(7, 15, "Select choice by number ")) << t->dump();
  t->press("2");
  ASSERT_TRUE(t->waitForText(5, 14, "Drive\\Path\\ of input Text File : ")) << t->dump();
  EXPECT_EQ(t->rowTrimmed(3), "");
  t->send("TEXT\r\r");
  ASSERT_TRUE(t->waitForText(12, 24, "<R>e-enter or <Q>uit ")) << t->dump();
  t->press("q");
  ASSERT_TRUE(t->waitForText(2, 34, "* TERMINATED *")) << t->dump();
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(t->rowTrimmed(5), "          You have just used NOTEIN.EXE but have not entered any text");
  EXPECT_EQ(bytesOf("PAF/indiv2.dat"), individuals);
  EXPECT_EQ(bytesOf("PAF/notes2.dat"), raw::headerRecord(256, "0"));
}

// A data directory typed long enough to run on over the text directory's
// label, and its message over three rows: after R the screen is as it was
// before anything was typed, the label written again in normal white.
TEST_F(SessionValuesRun, ALongEntryAskedAgainLeavesTheLabelsWhole) {
  const std::string missing = "NOSUCH/" + std::string(130, 'd');
  auto t = startAtOpening();
  t->send("C" + missing + "\r");
  ASSERT_TRUE(t->waitForText(12, 26, "<R>e-enter or <Q>uit ?")) << t->dump();
  EXPECT_NE(t->rowTrimmed(5), std::string(13, ' ') + "Drive\\Path\\ of input Text File :");
  t->press("r");
  EXPECT_TRUE(t->waitUntil([&] { return t->rowTrimmed(12).empty() && t->cursor() == console::FieldSpot{3, 47}; }))
      << t->dump();
  t->settle();
  for (int row = 1; row < console::kRows; ++row) {
    std::string expected;
    if (row == 3) expected = std::string(13, ' ') + "Drive:\\path\\ of PAF Data Files :";
    if (row == 5) expected = std::string(13, ' ') + "Drive\\Path\\ of input Text File :";
    if (row == 7) expected = std::string(13, ' ') + "Name.ext of input Text File    :";
    EXPECT_EQ(t->rowTrimmed(row), expected) << "row " << row;
  }
  EXPECT_TRUE(t->allNormal(5, 14, 32));
  t->send("\r");  // the current directory holds no database either
  ASSERT_TRUE(t->waitForText(10, 22, "PAF DATA not found at ")) << t->dump();
  t->press("q");
  ASSERT_TRUE(t->waitForText(2, 34, "* TERMINATED *")) << t->dump();
}

}  // namespace
}  // namespace e2e
