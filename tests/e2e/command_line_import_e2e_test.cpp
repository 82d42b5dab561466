// notein --import over the demo database: the same stored bytes as the same
// imports made through the screens, one undo taking each back whole, and
// refusals that leave every file as it was. The command-line runs have no
// terminal at all: no controlling terminal, standard input from /dev/null,
// standard output and error into files.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "demo_session.h"
#include "program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kDatabaseFiles[] = {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"};

std::string readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The bytes of the four database files in `directory`.
std::map<std::string, std::string> databaseBytes(const std::string& directory) {
  std::map<std::string, std::string> bytes;
  for (const char* name : kDatabaseFiles) bytes[name] = readAll(directory + "/" + name);
  return bytes;
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The screens' keys, each after the text the program waits with.
std::vector<Step> screensUpTo(const std::string& textName) {
  return {
      {23, 15, "Press <C>ontinue, any other key aborts.", "C"},
      {3, 14, "Drive:\\path\\ of PAF Data Files : ", "PAF\r"},
      {5, 14, "Drive\\Path\\ of input Text File : ", "\r" + textName + "\r"},
      {10, 17, "Is the above data correct ? [Y/N] ", "\r"},
  };
}

const Step kFinishNo{8, 20, "Would you like to add another file [Y/N] ? ", "N"};

// The screens through `steps` in a terminal, in `directory`.
void runScreens(const std::string& directory, const std::vector<Step>& steps) {
  auto t = startProgram(nativePrograms(), directory, Launch{});
  for (const Step& step : steps) {
    ASSERT_TRUE(t->waitForText(step.row, step.column, step.text, 20s)) << "waiting for " << step.text << t->dump();
    t->send(step.keys);
  }
  std::optional<Ending> ending = t->waitForExit(20s);
  ASSERT_TRUE(ending) << t->dump();
  EXPECT_EQ(ending->status, 0);
}

// One choice, made once through the screens and once on the command line.
struct Choice {
  const char* name;
  std::vector<std::string> arguments;  // after DIR and TEXTFILE
  std::vector<Step> screens;           // after the data check
};

std::vector<Choice> choices() {
  return {
      {"Rin25", {"--rin", "25"},
       {{10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "S"},
        {3, 10, "1> RIN if known, else [ENTER]  : ", "25\r"},
        {10, 16, "Is this the individual you want [Y/N] ? ", "Y"}}},
      {"NameBakerJoan", {"--name", "BAKER, Joan"},
       {{10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "S"},
        {3, 10, "1> RIN if known, else [ENTER]  : ", "\rBAKER\rJoan\r"},
        {10, 16, "Is this the individual you want [Y/N] ? ", "Y"}}},
      {"All", {"--all"},
       {{10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "A"},
        {9, 18, "<Y>es, <R>e-enter selection, or <Q>uit ", "Y"}}},
  };
}

class CommandLineImport : public ProgramRun {
 protected:
  ScratchDirectory screens;  // the same database, imported into through the screens

  void SetUp() override { freshDemo(); }

  // The demo's database and texts, made afresh in both folders.
  void freshDemo() {
    for (const ScratchDirectory* each : {&folder, &screens}) {
      for (const char* made : {"PAF", "TEXT", "LETTER.TXT"}) fs::remove_all(each->file(made));
      makeDemoFolder(*each);
    }
    original = databaseBytes(folder.file("PAF"));
  }

  Ran notein(const std::vector<std::string>& arguments) { return runWithoutTerminal(folder.path(), arguments); }

  Ran import(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--import");
    return notein(arguments);
  }

  // The undo answers for itself where it can be told to.
  Ran undo() { return notein({"--undo", "PAF", "--yes"}); }

  void expectSound(const std::string& directory) {
    std::string report;
    EXPECT_EQ(runTool(nativePrograms().pafNotes, {"--check", directory}, folder.path(), &report), 0) << report;
  }

  std::map<std::string, std::string> original;
};

// A call whose standard output is a pipe nobody reads any more is not ended
// by the pipe: it says so on standard error, and an import or an undo keeps
// the status that says what the database holds, while --help and --version
// fail.
TEST_F(CommandLineImport, APipeNobodyReadsEndsNoCall) {
  struct Call {
    const char* what;
    const Command* program;
    std::vector<std::string> arguments;
    int status;
  };
  const Programs& programs = programsUnderTest();
  const Call calls[] = {
      {"the import", &programs.notein, {"--import", "PAF", "LETTER.TXT", "--rin", "25"}, 0},
      {"its undo", &programs.notein, {"--undo", "PAF", "--yes"}, 0},
      {"a refused import", &programs.notein, {"--import", "PAF", "LETTER.TXT", "--rin", "999"}, 1},
      {"--help", &programs.notein, {"--help"}, 1},
      {"--version", &programs.notein, {"--version"}, 1},
      {"paf-notes --help", &programs.pafNotes, {"--help"}, 1},
      {"paf-notes --check", &programs.pafNotes, {"--check", "PAF"}, 0},
      {"paf-make --version", &programs.pafMake, {"--version"}, 1},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.what);
    Ran ran = runWithoutTerminal(folder.path(), call.arguments, "", 0, Output::ClosedPipe, call.program);
    EXPECT_EQ(ran.status, call.status) << ran.err;
    if (call.status != 0 || call.program == &programs.notein) {
      EXPECT_NE(ran.err.find(": standard output could not be written."), std::string::npos) << ran.err;
    }
  }
  EXPECT_EQ(databaseBytes(folder.file("PAF")), original);  // imported and undone
  expectSound(folder.file("PAF"));
}

TEST_F(CommandLineImport, StoresWhatTheScreensStoreAndOneUndoTakesItBack) {
  for (const Choice& choice : choices()) {
    SCOPED_TRACE(choice.name);
    freshDemo();

    std::vector<Step> steps = screensUpTo("LETTER.TXT");
    steps.insert(steps.end(), choice.screens.begin(), choice.screens.end());
    steps.push_back(kFinishNo);
    runScreens(screens.path(), steps);

    std::vector<std::string> arguments{"PAF", "LETTER.TXT"};
    arguments.insert(arguments.end(), choice.arguments.begin(), choice.arguments.end());
    Ran ran = import(arguments);
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(lineCount(ran.out), 1u) << ran.out;
    EXPECT_EQ(ran.out.rfind("notein: added LETTER.TXT to RIN ", 0), 0u) << ran.out;
    EXPECT_EQ(ran.err, "");
    EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));

    auto imported = databaseBytes(folder.file("PAF"));
    EXPECT_EQ(imported, databaseBytes(screens.file("PAF")));
    EXPECT_NE(imported, original);
    expectSound(folder.file("PAF"));

    Ran undone = undo();
    EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
    EXPECT_EQ(databaseBytes(folder.file("PAF")), original);
    expectSound(folder.file("PAF"));
  }
}

// The questions of the survey and the line limit: each flag stores what its
// key stores on the screens, and without it the call is refused, naming it.
TEST_F(CommandLineImport, EachQuestionsFlagStoresWhatItsKeyStores) {
  std::string paragraph;
  for (int word = 0; word < 100; ++word) paragraph += "word" + std::to_string(word) + " ";
  std::string manyLines;
  for (int line = 1; line <= 800; ++line) manyLines += "Line " + std::to_string(line) + "\r\n";
  const std::string longLines = "Dear Joan,\r\n" + paragraph + "\r\nYours.\r\n";
  const std::string accented = "Caf\xe9 in M\xfcnchen, \xe0 bient\xf4t.\r\n";
  const Step longLineNote{16, 18, "or <W>rap them at 80 characters", ""};
  const Step characterSet{2, 29, "*** CHARACTER SET ***", ""};
  const Step lineLimit{6, 1, "Press any key to continue ", " "};
  struct Case {
    const char* name;
    std::string text;
    std::string flag;
    std::vector<Step> survey;     // the survey's screens and their keys
    std::vector<Step> afterPick;  // screens after the individual was picked
  };
  auto with = [](Step step, std::string keys) {
    step.keys = std::move(keys);
    return step;
  };
  const std::vector<Case> cases = {
      {"wrap", longLines, "--wrap", {with(longLineNote, "W")}, {}},
      {"long-lines", longLines, "--long-lines", {with(longLineNote, "P")}, {}},
      {"ascii", accented, "--ascii", {with(characterSet, "AP")}, {}},
      {"truncate", manyLines, "--truncate", {}, {lineLimit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("Q.TXT", c.text);
    std::ofstream(screens.file("Q.TXT"), std::ios::binary) << c.text;
    freshDemo();

    Ran refused = import({"PAF", "Q.TXT", "--rin", "25"});
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_NE(refused.out.find(c.flag), std::string::npos) << refused.out;
    EXPECT_EQ(databaseBytes(folder.file("PAF")), original);

    std::vector<Step> steps = screensUpTo("Q.TXT");
    steps.insert(steps.end(), c.survey.begin(), c.survey.end());
    steps.push_back({10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "S"});
    steps.push_back({3, 10, "1> RIN if known, else [ENTER]  : ", "25\r"});
    steps.push_back({10, 16, "Is this the individual you want [Y/N] ? ", "Y"});
    steps.insert(steps.end(), c.afterPick.begin(), c.afterPick.end());
    steps.push_back(kFinishNo);
    runScreens(screens.path(), steps);

    Ran ran = import({"PAF", "Q.TXT", "--rin", "25", c.flag});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(databaseBytes(folder.file("PAF")), databaseBytes(screens.file("PAF")));
    EXPECT_NE(databaseBytes(folder.file("PAF")), original);
    expectSound(folder.file("PAF"));
  }
}

// --charset steps the character-set screen to the set it names, as N does
// there; a name of no set, or a text that cannot be stored faithfully, is
// refused before anything is written.
TEST_F(CommandLineImport, CharsetChoosesTheSetAsTheStepKeyDoes) {
  const std::string polish = "BERNAT, \xa3ukasz ur. \xa3\xf3" "d\x9f\r\n";  // Windows-1250 bytes
  writeFile("Q.TXT", polish);
  std::ofstream(screens.file("Q.TXT"), std::ios::binary) << polish;
  freshDemo();
  std::vector<Step> steps = screensUpTo("Q.TXT");
  steps.push_back({2, 29, "*** CHARACTER SET ***", "NP"});  // Windows-1250, then ISO-8859-2
  steps.push_back({10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "S"});
  steps.push_back({3, 10, "1> RIN if known, else [ENTER]  : ", "25\r"});
  steps.push_back({10, 16, "Is this the individual you want [Y/N] ? ", "Y"});
  steps.push_back(kFinishNo);
  runScreens(screens.path(), steps);

  Ran unknown = import({"PAF", "Q.TXT", "--rin", "25", "--charset", "cp999"});
  EXPECT_EQ(unknown.status, 1) << unknown.out << unknown.err;
  EXPECT_NE(unknown.out.find("cannot be read as cp999"), std::string::npos) << unknown.out;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), original);

  Ran ran = import({"PAF", "Q.TXT", "--rin", "25", "--charset", "iso-8859-2"});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), databaseBytes(screens.file("PAF")));
  expectSound(folder.file("PAF"));

  writeFile("ZH.TXT", "\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99 1940\r\n");
  Ran chinese = import({"PAF", "ZH.TXT", "--rin", "25", "--ascii"});
  EXPECT_EQ(chinese.status, 1) << chinese.out << chinese.err;
  EXPECT_NE(chinese.out.find("cannot be stored faithfully"), std::string::npos) << chinese.out;
}

// 200 letters, each for one RIN (most RINs get several), in one run.
TEST_F(CommandLineImport, AListOfTwoHundredTextsIsTheScreensImportsOneAfterAnotherAndOneUndo) {
  const int kTexts = 200;
  std::string list;
  std::vector<Step> steps = screensUpTo("TEXT\\L1.TXT");
  for (int n = 1; n <= kTexts; ++n) {
    int rin = n % 30 + 1;
    std::string letter = "Letter " + std::to_string(n) + " for RIN " + std::to_string(rin) + ".\r\n";
    for (int line = 0; line < n % 7; ++line) letter += "A line of the letter, number " + std::to_string(line) + ".\r\n";
    std::string name = "L" + std::to_string(n) + ".TXT";
    writeFile("TEXT/" + name, letter);
    std::ofstream(screens.file("TEXT/" + name), std::ios::binary) << letter;
    list += std::to_string(rin) + "\tTEXT/" + name + "\n";
    if (n > 1) {
      steps.push_back({8, 20, "Would you like to add another file [Y/N] ? ", "Y"});
      steps.push_back({7, 15, "Select choice by number ", "2"});
      steps.push_back({5, 14, "Drive\\Path\\ of input Text File : ", "TEXT\r" + name + "\r"});
      steps.push_back({10, 17, "Is the above data correct ? [Y/N] ", "\r"});
    }
    steps.push_back({10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?", "S"});
    steps.push_back({3, 10, "1> RIN if known, else [ENTER]  : ", std::to_string(rin) + "\r"});
    steps.push_back({10, 16, "Is this the individual you want [Y/N] ? ", "Y"});
  }
  steps[2].keys = "TEXT\rL1.TXT\r";
  steps.push_back(kFinishNo);
  writeFile("LIST.TXT", list);
  runScreens(screens.path(), steps);

  Ran ran = import({"PAF", "--list", "LIST.TXT"});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(lineCount(ran.out), 1u) << ran.out;
  EXPECT_NE(ran.out.find("200 texts"), std::string::npos) << ran.out;
  auto imported = databaseBytes(folder.file("PAF"));
  EXPECT_EQ(imported, databaseBytes(screens.file("PAF")));
  expectSound(folder.file("PAF"));
  // One line in the log for the whole list.
  std::string log = readAll(folder.file("PAF/NOTEIN.LOG"));
  EXPECT_EQ(lineCount(log), 1u) << log;

  Ran undone = undo();
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), original);
}

// What refuses: the status, a line naming what answers it, and every file
// as it was.
TEST_F(CommandLineImport, RefusalsWriteNothingAndSayWhichFlagAnswers) {
  ASSERT_EQ(import({"PAF", "LETTER.TXT", "--rin", "25"}).status, 0);
  const auto before = databaseBytes(folder.file("PAF"));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // in what the call printed
  };
  const std::vector<Case> cases = {
      {{"--import", "PAF", "LETTER.TXT", "--rin", "25"}, 1, "--again"},
      {{"--import", "PAF", "LETTER.TXT", "--name", "BAKER, Thomas"}, 1, "--again"},
      {{"--import", "PAF", "LETTER.TXT", "--all"}, 1, "--again"},
      {{"--import", "PAF", "LETTER.TXT", "--name", "BAKER"}, 1, "--rin N"},
      {{"--import", "PAF", "LETTER.TXT", "--rin", "31"}, 1, "between 1 and 30"},
      {{"--import", "PAF", "MISSING.TXT", "--rin", "3"}, 1, "MISSING.TXT"},
      {{"--import", "NOWHERE", "LETTER.TXT", "--rin", "3"}, 1, "NOWHERE"},
      {{"--import", "PAF", "LETTER.TXT"}, 2, "--rin N"},
      {{"--import", "PAF", "LETTER.TXT", "--rin", "2x"}, 2, "--rin"},
      {{"--import", "PAF", "LETTER.TXT", "--rin", "3", "--all"}, 2, "exclude"},
      {{"--import", "PAF", "LETTER.TXT", "--rin", "3", "--again", "--skip-same"}, 2, "exclude"},
      {{"--import", "PAF", "LETTER.TXT", "--rin", "3", "--colour"}, 2, "--colour"},
      {{"--import", "PAF", "--list"}, 2, "--list"},
      {{"--import", "PAF", "LETTER.TXT", "--list", "LIST.TXT"}, 2, "TEXTFILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    Ran ran = notein(c.arguments);
    EXPECT_EQ(ran.status, c.status) << ran.out << ran.err;
    EXPECT_NE((ran.out + ran.err).find(c.said), std::string::npos) << ran.out << ran.err;
    EXPECT_EQ(lineCount(ran.out + ran.err), 1u) << ran.out << ran.err;
    EXPECT_EQ(databaseBytes(folder.file("PAF")), before);
  }
  expectSound(folder.file("PAF"));
  // The answers: added again, or passed by.
  Ran again = import({"PAF", "LETTER.TXT", "--rin", "25", "--again"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(databaseBytes(folder.file("PAF")), before);
  const auto twice = databaseBytes(folder.file("PAF"));
  Ran kept = import({"PAF", "LETTER.TXT", "--rin", "25", "--skip-same"});
  EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
  EXPECT_NE(kept.out.find("nothing added"), std::string::npos) << kept.out;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), twice);
  expectSound(folder.file("PAF"));
}

// A name on the command line is in the system's UTF-8, as the terminal sends
// it to the name fields: its accented letters are the code page 437 letters
// the database holds, a letter code page 437 lacks is looked for in the plain
// form a note pad would store it in (\u0141 as L), and the refusal shows the
// name as typed.
TEST_F(CommandLineImport, AnAccentedNameFindsTheIndividualAsTheScreensDo) {
  makeDatabase("NAMES", "individual 1 M\x81ller / J\x81rgen\n"
                        "individual 2 \x99" "berg / \x8Fsa\n  sex F\n"
                        "individual 3 Garcia / Jos\x82\n"
                        "individual 4 Walesa / Lech\n"
                        "individual 5 Muller / Hans\n");
  // A name typed with its accents apart (u and U+0308) is the name typed
  // whole: M\u00fcller, not the Muller beside him.
  const struct {
    const char* name;
    int rin;
  } kNames[] = {{"M\xC3\x9CLLER, J\xC3\xBCrgen", 1}, {"m\xC3\xBCller", 1}, {"\xC3\xB6" "berg", 2},
                {"GARCIA, Jos\xC3\xA9", 3}, {"WA\xC5\x81\xC4\x98SA, Lech", 4},
                {"Mu\xCC\x88ller, Ju\xCC\x88rgen", 1}, {"MU\xCC\x88LLER", 1}, {"Garcia, Jose\xCC\x81", 3}};
  for (const auto& typed : kNames) {
    SCOPED_TRACE(typed.name);
    Ran ran = import({"NAMES", "LETTER.TXT", "--name", typed.name, "--again"});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_NE(ran.out.find("to RIN " + std::to_string(typed.rin) + ":"), std::string::npos) << ran.out;
  }
  Ran missing = import({"NAMES", "LETTER.TXT", "--name", "N\xC3\xBC\xC3\x9F, J\xC3\xBCrgen"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "notein: no individual named N\xC3\xBC\xC3\x9F, J\xC3\xBCrgen in this database.\n");
  // A name of which the database can hold no letter (\u674e, an emoji) names
  // nobody: such a first name is not taken for no first name, which would
  // offer every Walesa.
  for (const char* nobody : {"Walesa, \xE6\x9D\x8E", "Walesa, \xF0\x9F\x98\x80", "\xE6\x9D\x8E"}) {
    Ran refused = import({"NAMES", "LETTER.TXT", "--name", nobody, "--again"});
    EXPECT_EQ(refused.status, 1) << nobody;
    EXPECT_EQ(refused.out, "notein: no individual named " + std::string(nobody) + " in this database.\n");
  }
  expectSound(folder.file("NAMES"));
}

// A list saved as "Unicode text" (UTF-16 with its mark, as Notepad and a
// spreadsheet save it) is read as the same list in UTF-8 is, a text's name
// with accented letters (as the system spells it) included.
TEST_F(CommandLineImport, AListInUtf16IsTheListInUtf8) {
  writeFile("TEXT/A.TXT", "First letter.\r\n");
  writeFile("TEXT/Brief an M\xC3\xBCller.txt", "Second letter.\r\n");
  const std::u16string list = u"3\tTEXT/A.TXT\r\n4\tTEXT/Brief an M\u00fcller.txt\r\n";
  std::string utf8List = "3\tTEXT/A.TXT\r\n4\tTEXT/Brief an M\xC3\xBCller.txt\r\n";
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    std::string unicode = kind == 0 ? utf8List : kind == 1 ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : list) {
      char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
      if (kind > 0) unicode += kind == 1 ? std::string{low, high} : std::string{high, low};
    }
    writeFile("LIST.TXT", unicode);
    Ran ran = import({"PAF", "--list", "LIST.TXT", "--again"});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_NE(ran.out.find("2 texts"), std::string::npos) << ran.out;
  }
  expectSound(folder.file("PAF"));
}

// A list is checked whole: a bad text near its end writes nothing of it.
TEST_F(CommandLineImport, AListWithOneBadEntryWritesNothing) {
  writeFile("TEXT/A.TXT", "First letter.\r\n");
  writeFile("TEXT/B.TXT", "Second letter.\r\n");
  writeFile("TEXT/NUL.TXT", std::string("Not\0text\r\n", 10));
  struct Case {
    std::string list;
    int status;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"3\tTEXT/A.TXT\n4\tTEXT/B.TXT\n5\tTEXT/GONE.TXT\n", 1, "line 3"},
      {"3\tTEXT/A.TXT\n4\tTEXT/B.TXT\n99\tTEXT/B.TXT\n", 1, "line 3"},
      {"3\tTEXT/A.TXT\n4\tTEXT/NUL.TXT\n", 1, "line 2"},
      {"3\tTEXT/A.TXT\n3 TEXT/B.TXT\n", 2, "line 2"},
      {"3\tTEXT/A.TXT\n25\tLETTER.TXT\n25\tLETTER.TXT\n", 1, "--again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    writeFile("LIST.TXT", c.list);
    Ran ran = import({"PAF", "--list", "LIST.TXT"});
    EXPECT_EQ(ran.status, c.status) << ran.out << ran.err;
    EXPECT_NE((ran.out + ran.err).find(c.said), std::string::npos) << ran.out << ran.err;
    EXPECT_EQ(databaseBytes(folder.file("PAF")), original);
  }
  expectSound(folder.file("PAF"));
}

// A damaged pad: a run over all individuals is refused unless told to pass
// it by; then it is left as it was and every other pad gets the text.
TEST_F(CommandLineImport, ADamagedPadRefusesARunWithoutSkipDamaged) {
  std::string description = readAll(SAMPLE_DIR "/sample-database.txt") + "damage nextblock 1 1\n";
  makeDatabase("PAF", description);
  const auto damaged = databaseBytes(folder.file("PAF"));
  Ran ran = import({"PAF", "LETTER.TXT", "--all"});
  EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
  EXPECT_NE(ran.out.find("--skip-damaged"), std::string::npos) << ran.out;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), damaged);
  Ran one = import({"PAF", "LETTER.TXT", "--rin", "1"});
  EXPECT_EQ(one.status, 1) << one.out << one.err;
  EXPECT_NE(one.out.find("paf-notes --check"), std::string::npos) << one.out;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), damaged);

  Ran skipped = import({"PAF", "LETTER.TXT", "--all", "--skip-damaged"});
  EXPECT_EQ(skipped.status, 0) << skipped.out << skipped.err;
  EXPECT_NE(skipped.out.find("passed by RIN 1"), std::string::npos) << skipped.out;
  Ran undone = undo();
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), damaged);
}

// A text of exactly 704 lines fits every pad but one, where the end of the
// notes already there cuts its long first line in two: that pad reaches the
// line limit. The run is refused before its first write, though the pad lies
// past the first batch of a run, and --truncate then stores it.
TEST_F(CommandLineImport, APadThatItsCutsTakePastTheLineLimitIsRefusedBeforeAnyWrite) {
  constexpr int kPeople = 1100, kCutRin = 1050;
  std::string description;
  for (int rin = 1; rin <= kPeople; ++rin) {
    description += "individual " + std::to_string(rin) + " Family / Person\n";
    if (rin == kCutRin) description += "  note " + std::string(97, 'n') + "\n";
  }
  makeDatabase("BIG", description);
  std::string text = std::string(200, 'x') + "\r\n";
  for (int line = 2; line <= 704; ++line) text += "\r\n";
  writeFile("LIMIT.TXT", text);
  const auto before = databaseBytes(folder.file("BIG"));
  Ran ran = import({"BIG", "LIMIT.TXT", "--all", "--long-lines"});
  EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
  EXPECT_NE(ran.out.find("--truncate"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("RIN " + std::to_string(kCutRin)), std::string::npos) << ran.out;
  EXPECT_EQ(lineCount(ran.out + ran.err), 1u) << ran.out << ran.err;
  EXPECT_TRUE(databaseBytes(folder.file("BIG")) == before);

  Ran truncated = import({"BIG", "LIMIT.TXT", "--all", "--long-lines", "--truncate"});
  EXPECT_EQ(truncated.status, 0) << truncated.out << truncated.err;
  expectSound(folder.file("BIG"));
}

// Another copy holds the database: --no-wait refuses at once; otherwise the
// call says it waits, and goes on when the lock is free.
TEST_F(CommandLineImport, WaitsForAnotherCopyOrRefusesWithNoWait) {
  // Another copy holds the database, waiting at its line limit for RIN 10.
  writeFile("long.txt", linesOfText(800, "Long"));
  auto other = copyIn("");
  importInto(*other, "long.txt", "10");
  ASSERT_TRUE(other->waitForText(6, 1, "Press any key to continue ")) << other->dump();
  const auto held = databaseBytes(folder.file("PAF"));
  Ran refused = import({"PAF", "LETTER.TXT", "--rin", "25", "--no-wait"});
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  EXPECT_NE(refused.out.find("--no-wait"), std::string::npos) << refused.out;
  EXPECT_EQ(databaseBytes(folder.file("PAF")), held);

  Ran waited;
  std::thread import([&] { waited = this->import({"PAF", "LETTER.TXT", "--rin", "25"}); });
  // Let go once the call says it waits (its messages go to .err as it runs).
  for (auto until = std::chrono::steady_clock::now() + 30s;
       readAll(folder.file(".err")).find("waiting") == std::string::npos && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(50ms);
  other->send(" ");
  finishAndQuit(*other);
  import.join();
  EXPECT_EQ(waited.status, 0) << waited.out << waited.err;
  EXPECT_NE(waited.err.find("waiting"), std::string::npos) << waited.err;
  EXPECT_NE(databaseBytes(folder.file("PAF")), held);
  expectSound(folder.file("PAF"));
}

}  // namespace
// Two runs over all individuals at once, from one folder, on two databases:
// each copy's carry-overs write REPEAT.$$$ there between its individuals,
// and each reads back its own record, so both runs finish, every pad of
// both databases gets the text once, and no REPEAT.$$$ is left.
TEST_F(CommandLineImport, TwoRunsFromOneFolderOnTwoDatabasesBothFinish) {
  // Wine starts and runs its programs more slowly: fewer individuals meet as often.
  const int kPeople = programsUnderTest().underWine ? 400 : 2000;
  std::string people;
  for (int rin = 1; rin <= kPeople; ++rin) people += "individual " + std::to_string(rin) + " Family / Person\n";
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    for (const char* name : {"ONE", "TWO"}) {
      fs::remove_all(folder.file(name));
      makeDatabase(name, people);
    }
    Ran one, two;
    std::thread first([&] { one = runWithoutTerminal(folder.path(), {"--import", "ONE", "LETTER.TXT", "--all"}, "1"); });
    two = runWithoutTerminal(folder.path(), {"--import", "TWO", "LETTER.TXT", "--all"}, "2");
    first.join();
    for (const Ran* ran : {&one, &two}) {
      EXPECT_EQ(ran->status, 0) << ran->out << ran->err;
      EXPECT_NE(ran->out.find("to RIN 1 to " + std::to_string(kPeople)), std::string::npos) << ran->out;
    }
    for (const char* name : {"ONE", "TWO"}) {
      expectSound(folder.file(name));
      for (const std::string& rin : {std::string("1"), std::to_string(kPeople / 2), std::to_string(kPeople)}) {
        std::string pad;
        EXPECT_EQ(runTool(nativePrograms().pafNotes, {folder.file(name), rin}, folder.path(), &pad), 0);
        EXPECT_EQ(pad.find("Lower Slaughter"), pad.rfind("Lower Slaughter")) << name << " RIN " << rin << pad;
        EXPECT_NE(pad.find("Lower Slaughter"), std::string::npos) << name << " RIN " << rin << pad;
      }
    }
    EXPECT_FALSE(fs::exists(folder.file("REPEAT.$$$")));
  }
}

}  // namespace e2e
