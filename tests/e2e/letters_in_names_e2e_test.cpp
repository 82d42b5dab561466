// Letters above ASCII on the command line and in NOTEIN.LOG, through the real
// programs: a database in a folder named with ü is made, imported into,
// printed, checked and undone by name; the log the import wrote is UTF-8
// (begun with a byte-order mark on Windows), and the undo finds its import's
// line in it, and in the same log rewritten in code page 437 as it was kept
// before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/cp437.h"
#include "program_run.h"

namespace e2e {
namespace {

const std::string kFolder = "Familie/M\xC3\xBC";  // Familie/Mü, as the system spells it
const std::string kText = "Brief an M\xC3\xBCller.txt";

class LettersInNames : public ProgramRun {
 protected:
  int notein(const std::vector<std::string>& args, std::string* printed) {
    return runTool(programsUnderTest().notein, args, folder.path(), printed);
  }
  void makeFamily() {
    makeDatabase(kFolder, "individual 1 M\xC3\xBCller / Hans\nindividual 2 M\xC3\xBCller / Grete\n  note Kept.\n");
    writeFile(kText, "Lieber Hans,\r\nviele Gr\xC3\xBC\xC3\x9F" "e.\r\n");
  }
  // notein --import of the text into RIN 2, by the folder's full name.
  void importIntoRin2() {
    std::string printed;
    ASSERT_EQ(notein({"--import", folder.file(kFolder), folder.file(kText), "--rin", "2", "--charset", "UTF-8"}, &printed), 0) << printed;
  }
  std::string logBytes() { return bytesOf(kFolder + "/NOTEIN.LOG"); }
  void setLog(const std::string& bytes) {
    std::ofstream out(folder.file(kFolder + "/NOTEIN.LOG"), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The undo by the folder's name takes the import back, naming it by the
  // log's line.
  void expectUndone(const std::map<std::string, std::string>& before) {
    std::string printed;
    EXPECT_EQ(notein({"--undo", folder.file(kFolder), "--yes"}, &printed), 0) << printed;
    EXPECT_NE(printed.find("The last import: "), std::string::npos) << printed;
    EXPECT_EQ(printed.find("not in NOTEIN.LOG"), std::string::npos) << printed;
    EXPECT_NE(printed.find("M\xC3\xBCller.txt  RIN 2  lines stored 2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Undone: "), std::string::npos) << printed;
    EXPECT_EQ(databaseFiles(kFolder), before);
    std::string report;
    EXPECT_EQ(checkNotes(kFolder, &report), 0) << report;
  }
};

// paf-make, notein --import, paf-notes and notein --undo, each given the
// folder Mü on its command line.
TEST_F(LettersInNames, AFolderNamedWithUmlautOnEveryCommandLine) {
  makeFamily();
  ASSERT_TRUE(std::filesystem::exists(folder.file(kFolder + "/indiv2.dat")));
  const auto before = databaseFiles(kFolder);
  importIntoRin2();
  EXPECT_EQ(notesOf(kFolder, 2), "Kept.\n\nLieber Hans,\nviele Gr\xC3\xBC\xC3\x9F" "e.\n");
  std::string report;
  EXPECT_EQ(checkNotes(kFolder, &report), 0) << report;
  expectUndone(before);
  EXPECT_EQ(notesOf(kFolder, 2), "Kept.\n");
  // A folder that is not there is named as it was given.
  std::string printed;
  EXPECT_EQ(notein({"--undo", folder.file("Familie/M\xC3\xBCller"), "--yes"}, &printed), 1);
  EXPECT_NE(printed.find("Nothing to undo: there is no folder"), std::string::npos) << printed;
}

// notein --undo on a terminal (the Windows console, under wine) shows the
// import's line with its letters, whichever form the log holds it in.
TEST_F(LettersInNames, TheUndoShowsTheLettersOfTheLogsLine) {
  makeFamily();
  importIntoRin2();
  Launch launch;
  launch.arguments = {"--undo", folder.file(kFolder)};
  auto t = start(launch);
  auto screen = [&] {
    std::string rows;
    for (int row = 1; row <= console::kRows; ++row) rows += t->row(row);
    return rows;
  };
  ASSERT_TRUE(t->waitUntil([&] { return screen().find("Undo this import ? [Y/N]") != std::string::npos; }))
      << t->dump();
  EXPECT_NE(screen().find("Brief an M\x81ller.txt  RIN 2  lines stored 2"), std::string::npos) << t->dump();
  t->send("n\r");
  auto ending = t->waitForExit();
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 1);
}

// The log the import wrote, in UTF-8, and the same log as an older version
// kept it, in code page 437: the undo finds the import's line in either, and
// adds its own line in UTF-8.
TEST_F(LettersInNames, TheUndoReadsTheLogInEitherForm) {
  makeFamily();
  const auto before = databaseFiles(kFolder);
  const std::string mark = programsUnderTest().underWine ? "\xEF\xBB\xBF" : "";
  for (bool oldForm : {false, true}) {
    SCOPED_TRACE(oldForm ? "code page 437" : "UTF-8");
    std::filesystem::remove(folder.file(kFolder + "/NOTEIN.LOG"));
    importIntoRin2();
    const std::string written = logBytes();
    ASSERT_EQ(written.substr(0, mark.size()), mark);
    EXPECT_NE(written.find("Brief an M\xC3\xBCller.txt  RIN 2  lines stored 2  dropped at the limit 0  plain forms 0"),
              std::string::npos)
        << written;
    EXPECT_TRUE(console::cp437::isWellFormedUtf8(written)) << written;
    std::string kept = written.substr(mark.size());
    if (oldForm) {
      kept = console::cp437::upperHalfFromUtf8(kept).value_or("");
      ASSERT_NE(kept.find("Brief an M\x81ller.txt  RIN 2"), std::string::npos) << kept;
      setLog(kept);
    }
    expectUndone(before);
    const std::string log = logBytes(), unchanged = (oldForm ? "" : mark) + kept;
    ASSERT_EQ(log.substr(0, unchanged.size()), unchanged);
    EXPECT_NE(log.find("  undo of the import of ", unchanged.size()), std::string::npos) << log;
    EXPECT_TRUE(console::cp437::isWellFormedUtf8(log.substr(unchanged.size()))) << log;
  }
}

// A folder named with letters code page 437 lacks (Łódź): the tools and the
// undo name it through its short name on Windows, and as it is elsewhere.
TEST_F(LettersInNames, AFolderNamedWithLettersCodePage437Lacks) {
  const std::string city = "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // Łódź
  makeDatabase(city, "individual 1 Nowak / Jan\n  note Kept.\n");
  EXPECT_EQ(notesOf(city, 1), "Kept.\n");
  std::string report;
  EXPECT_EQ(checkNotes(city, &report), 0) << report;
  std::string printed;
  EXPECT_EQ(notein({"--undo", folder.file(city), "--yes"}, &printed), 1) << printed;
  EXPECT_NE(printed.find("Nothing to undo: no import has left an undo journal"), std::string::npos) << printed;
  // A folder that is not there has no short name: on Windows the call is
  // refused, naming the argument.
  printed.clear();
  const bool wine = programsUnderTest().underWine;
  EXPECT_EQ(notein({"--undo", folder.file(city + "er"), "--yes"}, &printed), wine ? 2 : 1) << printed;
  EXPECT_NE(printed.find(wine ? "?\xC3\xB3" "d?er holds a letter that code page 437" : "Nothing to undo: there is no folder"),
            std::string::npos)
      << printed;
}

// Windows habits on the command line: a quoted folder with blanks ending in
// a backslash, as Explorer copies it, names that folder; /? asks for the help
// there (and is a wrong call elsewhere).
TEST_F(LettersInNames, AFolderWithBlanksAndItsLastBackslashAndSlashQuestionMark) {
  makeDatabase("My Db", "individual 1 Smith / Ann\n");
  std::string printed;
  EXPECT_EQ(notein({"--undo", folder.file("My Db") + "\\", "--yes"}, &printed), 1) << printed;
  EXPECT_NE(printed.find("Nothing to undo: no import has left an undo journal"), std::string::npos) << printed;
  const bool wine = programsUnderTest().underWine;
  printed.clear();
  EXPECT_EQ(notein({"/?"}, &printed), wine ? 0 : 2) << printed;
  EXPECT_EQ(printed.rfind(wine ? "Usage: notein" : "notein: wrong call", 0), 0u) << printed;
}

// The same calls as a batch file run by the command prompt makes them: the
// command line reaches the program as typed, so the backslash before the
// closing quote is one the program reads itself. paf-make and paf-notes
// print their usage for /? (with the status of their usage, as for any call
// they do not take).
TEST_F(LettersInNames, TheCommandPromptsCallsOfABatchFile) {
  if (!programsUnderTest().underWine) GTEST_SKIP() << "a batch file and its command prompt are Windows'";
  makeDatabase("My Db", "individual 1 Smith / Ann\n");
  const Programs& programs = programsUnderTest();
  const std::string build = programs.notein[1];
  // One call of `program` with `arguments`, as a line of the batch file.
  auto throughCommandPrompt = [&](const Command& program, const std::string& arguments, std::string* printed) {
    writeFile("script.bat", "@\"" + asNamedByPrograms(program.back()) + "\" " + arguments + "\r\n@exit /b %ERRORLEVEL%\r\n");
    printed->clear();
    return runTool({WINE_SCRIPT, build, "cmd", "/c", "script.bat"}, {}, folder.path(), printed);
  };
  std::string printed;
  EXPECT_EQ(throughCommandPrompt(programs.notein, "--undo \"" + asNamedByPrograms(folder.file("My Db")) + "\\\" --yes",
                                 &printed),
            1);
  EXPECT_NE(printed.find("Nothing to undo: no import has left an undo journal (NOTEIN.UND) in " +
                         asNamedByPrograms(folder.file("My Db")) + "."),
            std::string::npos)
      << printed;
  EXPECT_EQ(throughCommandPrompt(programs.notein, "/?", &printed), 0);
  EXPECT_EQ(printed.rfind("Usage: notein", 0), 0u) << printed;
  for (const Command* tool : {&programs.pafMake, &programs.pafNotes}) {
    EXPECT_EQ(throughCommandPrompt(*tool, "/?", &printed), 0) << printed;
    EXPECT_EQ(printed.rfind("usage: paf-", 0), 0u) << printed;
  }
}

// A database in a folder named with a blank and an accented letter, and a
// text named with one: typed into the screens' fields, and given on the
// command line by their full names as the system writes them.
TEST_F(LettersInNames, ADatabaseInAFolderWithABlankAndAnAccentOnTheScreensAndTheCommandLine) {
  const std::string place = "Mes Donn\xC3\xA9" "es";  // Mes Données
  const std::string text = "Zo\xC3\xA9.txt";          // Zoé.txt
  makeDatabase(place + "/PAF", "individual 1 Martin / Zo\xC3\xA9\nindividual 2 Martin / Luc\n");
  writeFile(place + "/" + text, "Ch\xC3\xA8re Zo\xC3\xA9,\r\n");
  auto t = startAtOpening();
  t->send("C" + place + "\\PAF\\\r" + place + "\\\r" + text + "\r");
  ASSERT_TRUE(t->waitForText(10, 17, "Is the above data correct ? [Y/N] ")) << t->dump();
  t->send("\r");
  ASSERT_TRUE(t->waitUntil([&] { return t->dump().find("<P>roceed, <N>ext set") != std::string::npos; })) << t->dump();
  t->send("P");
  ASSERT_TRUE(t->waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t->dump();
  t->send("S1\r");
  ASSERT_TRUE(t->waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t->dump();
  t->send("Y");
  finishAndQuit(*t);
  const std::string pad = "\nCh\xC3\xA8re Zo\xC3\xA9,\n";
  EXPECT_EQ(notesOf(place + "/PAF", 1), pad);
  std::string printed;
  EXPECT_EQ(notein({"--import", asNamedByPrograms(folder.file(place + "/PAF")),
                    asNamedByPrograms(folder.file(place + "/" + text)), "--rin", "2", "--charset", "UTF-8"},
                   &printed),
            0)
      << printed;
  EXPECT_EQ(notesOf(place + "/PAF", 2), pad);
  std::string report;
  EXPECT_EQ(checkNotes(place + "/PAF", &report), 0) << report;
}

}  // namespace
}  // namespace e2e
