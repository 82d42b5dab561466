// The command line: what each call prints and the exit status it gives.
#include <gtest/gtest.h>

#include <sstream>

#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "dos/fault_file_system.h"
#include "notein_version.h"
#include "program/command_line.h"

namespace {

struct Call {
  std::vector<std::string> args;
  std::optional<int> status;
  std::string outStart;  // what standard output begins with
  std::string errStart;
};

class CommandLineTest : public ::testing::TestWithParam<Call> {};

TEST_P(CommandLineTest, PrintsAndExits) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  files.setFile("PAF\\indiv2.dat", std::string(92 * 3, '\0'));
  std::ostringstream out, err;
  EXPECT_EQ(program::runCommandLine(GetParam().args, files, out, err), GetParam().status);
  EXPECT_EQ(out.str().substr(0, GetParam().outStart.size()), GetParam().outStart) << out.str();
  EXPECT_EQ(err.str().substr(0, GetParam().errStart.size()), GetParam().errStart) << err.str();
  if (GetParam().errStart.empty()) {
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_EQ(files.bytes("PAF\\indiv2.dat").size(), 92u * 3);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineTest,
    ::testing::Values(Call{{}, std::nullopt, "", ""},
                      Call{{"--help"}, 0, "Usage: notein              add a text file to PAF notes", ""},
                      Call{{"--version"}, 0, build_version::versionLine("notein"), ""},
                      Call{{"--undo", "PAF"}, 1, "Nothing to undo: no import has left an undo journal", ""},
                      Call{{"--undo"}, 2, "", "notein: --undo takes the folder of the database"},
                      Call{{"--undo", ""}, 2, "", "notein: --undo takes the folder of the database"},
                      Call{{"--undo", "PAF", "--frob"}, 2, "", "notein: --undo takes the folder of the database"},
                      Call{{"--undo", "PAF", "PAF"}, 2, "", "notein: --undo takes the folder of the database"},
                      Call{{"--undo", "NOWHERE"}, 1, "Nothing to undo: there is no folder NOWHERE.", ""},
                      // After "--" a word is the folder, whatever it begins with.
                      Call{{"--undo", "--", "PAF"}, 1, "Nothing to undo: no import has left an undo journal", ""},
                      Call{{"--undo", "--yes", "--", "--no-wait"}, 1, "Nothing to undo: there is no folder --no-wait.", ""},
                      Call{{"--undo", "--", "-x", "--yes"}, 2, "", "notein: --undo takes the folder of the database"},
                      Call{{"--undo", "--"}, 2, "", "notein: --undo takes the folder of the database"},
                      Call{{"--help", "--version"}, 2, "", "notein: wrong call"},
                      Call{{"-x"}, 2, "", "notein: wrong call"},
                      Call{{"PAF"}, 2, "", "notein: wrong call"}));

// Output that cannot be written (standard output on a full disk) is not a
// success for a call that only prints or changes nothing: the call says so on
// standard error and exits with 1.
TEST(CommandLine, OutputThatCannotBeWrittenIsNoSuccess) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"--version"}, {"--undo", "PAF"}}) {
    dos::MemoryFileSystem files;
    files.addDirectory("PAF");
    files.setFile("PAF\\indiv2.dat", std::string(92 * 3, '\0'));
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(program::runCommandLine(args, files, out, err), 1) << args[0];
    EXPECT_EQ(err.str(), "notein: standard output could not be written.\n") << args[0];
  }
}

// A database in PAF of one individual without notes, RIN 1.
void addOnePersonDatabase(dos::MemoryFileSystem& files) {
  paftools::DatabaseBuilder builder;
  paftools::Person person;
  person.surname = "Smith";
  person.givenName = "Ann";
  builder.add(person);
  files.addDirectory("PAF");
  builder.write(files, "PAF\\");
}

// An import or an undo that changed the database keeps its status when its
// summary line cannot be written: a script must never read 1 (every note pad
// as it was) after notes were added or taken back.
TEST(CommandLine, AnImportOrUndoThatWroteKeepsItsStatusWhenOutputFails) {
  dos::MemoryFileSystem files;
  addOnePersonDatabase(files);
  files.setFile("A.TXT", "A letter.\r\n");
  const dos::Bytes before = files.bytes("PAF\\notes2.dat");
  struct Step {
    std::vector<std::string> args;
    bool notesAsBefore;
  };
  for (const Step& step : {Step{{"--import", "PAF", "A.TXT", "--rin", "1"}, false}, Step{{"--undo", "PAF", "--yes"}, true}}) {
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(program::runCommandLine(step.args, files, out, err), 0) << step.args[0];
    EXPECT_EQ(err.str(), "notein: standard output could not be written.\n") << step.args[0];
    EXPECT_EQ(files.bytes("PAF\\notes2.dat") == before, step.notesAsBefore) << step.args[0];
  }
}

// The summary line says what the import added, and "nothing added" when no
// note pad got the text. Each call runs on what the calls before it left.
TEST(CommandLine, TheSummaryLineSaysWhatWasAdded) {
  dos::MemoryFileSystem files;
  addOnePersonDatabase(files);
  files.addDirectory("NONE");
  paftools::DatabaseBuilder().write(files, "NONE\\");
  files.setFile("A.TXT", "A letter.\r\n");
  files.setFile("B.TXT", "Another.\r\n");
  files.setFile("BOM.LST", "\xEF\xBB\xBF" "1\tB.TXT\r\n");
  files.setFile("TWO.LST", "1\tA.TXT\r\n1\tA.TXT\r\n");
  struct Call {
    std::vector<std::string> args;
    std::string line;
  };
  const Call calls[] = {
      {{"--import", "NONE", "A.TXT", "--all"}, "nothing added: NONE holds no individual."},
      {{"--import", "PAF", "A.TXT", "--all"}, "added A.TXT to RIN 1 to 1: 1 line stored in each of 1 note pads."},
      {{"--import", "PAF", "A.TXT", "--all", "--skip-same"}, "nothing added: every note pad was passed by (RIN 1)."},
      {{"--import", "PAF", "--list", "BOM.LST"}, "added the 1 text of BOM.LST: 1 line stored."},
      {{"--import", "PAF", "--list", "TWO.LST", "--again"}, "added the 2 texts of TWO.LST: 2 lines stored."},
  };
  for (const Call& call : calls) {
    std::ostringstream out, err;
    EXPECT_EQ(program::runCommandLine(call.args, files, out, err), 0) << call.args[1] << err.str();
    EXPECT_EQ(out.str(), "notein: " + call.line + "\n");
  }
}

// A long line is cut where a pad has no room for it beside its notes, so the
// pads of one run may store different numbers of lines: the summary and the
// log give the fewest and the most, not the last pad's alone.
TEST(CommandLine, ARunWhosePadsCutALongLineDifferentlyCountsEach) {
  dos::MemoryFileSystem files;
  paftools::DatabaseBuilder builder;
  paftools::Person bare, noted;
  bare.surname = noted.surname = "Smith";
  noted.notes = {std::string(110, 'n')};
  builder.add(bare);
  builder.add(noted);
  files.addDirectory("PAF");
  builder.write(files, "PAF\\");
  std::string line;
  for (int word = 0; word < 40; ++word) line += (word == 0 ? "" : " ") + std::string("word");
  files.setFile("LONG.TXT", line + "\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(program::runCommandLine({"--import", "PAF", "LONG.TXT", "--all", "--long-lines"}, files, out, err), 0)
      << err.str();
  EXPECT_EQ(out.str(), "notein: added LONG.TXT to RIN 1 to 2: 1 to 2 lines stored in each of 2 note pads.\n");
  EXPECT_NE(files.text("PAF\\NOTEIN.LOG").find("  RIN 1 to 2  lines stored 1 to 2 each  dropped at the limit 0 each  "),
            std::string::npos)
      << files.text("PAF\\NOTEIN.LOG");
}

// A list of two texts, for RIN 1 and RIN 2, over the database `builder`
// makes: refused with status 1, notes2.dat as it was; its line.
std::string refusedListOfTwo(const paftools::DatabaseBuilder& builder) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  builder.write(files, "PAF\\");
  files.setFile("A.TXT", "A letter.\r\n");
  files.setFile("TWO.LST", "1\tA.TXT\r\n2\tA.TXT\r\n");
  const dos::Bytes before = files.bytes("PAF\\notes2.dat");
  std::ostringstream out, err;
  EXPECT_EQ(program::runCommandLine({"--import", "PAF", "--list", "TWO.LST"}, files, out, err), 1) << err.str();
  EXPECT_TRUE(files.bytes("PAF\\notes2.dat") == before);
  return out.str();
}

// A list refused for a damaged pad names its RIN, among its many.
TEST(CommandLine, AListRefusedForADamagedPadNamesItsRin) {
  paftools::DatabaseBuilder builder;
  paftools::Person sound, damaged;
  sound.surname = damaged.surname = "Smith";
  damaged.notes = {"Seen in 1881."};
  builder.add(sound);
  builder.add(damaged);
  builder.setNextBlock(1, 1);  // the chain of RIN 2 loops
  const std::string line = refusedListOfTwo(builder);
  EXPECT_NE(line.find("the note pad of RIN 2 is damaged"), std::string::npos) << line;
}

// A refusal for REPEAT.$$$ names the directory it could not be made in and
// why, as the screen does: a script run from cron has no other way to tell.
TEST(CommandLine, ARefusalForTheRepeatFileNamesTheWorkingDirectory) {
  struct InWorkFolder : dos::MemoryFileSystem {
    std::string workingDirectory() override { return "/home/ann/work"; }
  } files;
  addOnePersonDatabase(files);
  files.setFile("A.TXT", "A letter.\r\n");
  files.addDirectory("REPEAT.$$$");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--import", "PAF", "A.TXT", "--rin", "1"},
                                               {"--import", "PAF", "A.TXT", "--all"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(program::runCommandLine(args, files, out, err), 1) << err.str();
    EXPECT_NE(out.str().find("REPEAT.$$$ cannot be made in the working directory /home/ann/work ("), std::string::npos)
        << out.str();
  }
}

// A list that runs out of note blocks says at which RIN's text, since the
// blocks it counts are those left after the texts listed before it.
TEST(CommandLine, AListPastTheBlockLimitSaysAtWhichText) {
  paftools::DatabaseBuilder builder;
  paftools::Person person;
  person.surname = "Smith";
  builder.add(person);
  builder.add(person);
  builder.setHighestBlockText("32766");  // one note block left
  EXPECT_EQ(refusedListOfTwo(builder),
            "notein: refused before its first write: it needs 1 note block, 0 left (the text for RIN 2, after the "
            "texts listed before it).\n");
}

// A list's log line tells how its long lines were stored when any of its
// texts has them, not only when the last one does.
TEST(CommandLine, AListsLogLineTellsOfTheLongLinesOfAnyText) {
  for (const char* flag : {"--wrap", "--long-lines"}) {
    dos::MemoryFileSystem files;
    addOnePersonDatabase(files);
    files.setFile("LONG.TXT", std::string(90, 'x') + "\r\n");
    files.setFile("SHORT.TXT", "A letter.\r\n");
    files.setFile("TWO.LST", "1\tLONG.TXT\r\n1\tSHORT.TXT\r\n");
    std::ostringstream out, err;
    EXPECT_EQ(program::runCommandLine({"--import", "PAF", "--list", "TWO.LST", flag}, files, out, err), 0) << err.str();
    const std::string told = std::string("  long lines ") + (flag == std::string("--wrap") ? "wrapped" : "kept") + "  finished";
    EXPECT_NE(files.text("PAF\\NOTEIN.LOG").find(told), std::string::npos) << flag << files.text("PAF\\NOTEIN.LOG");
  }
}

// A list's log line counts the characters left out of all its texts, as it
// counts their plain forms, and names each way its texts were read.
TEST(CommandLine, AListsLogLineCountsAndNamesEveryText) {
  dos::MemoryFileSystem files;
  addOnePersonDatabase(files);
  files.setFile("EMOJI.TXT", "Smile \xF0\x9F\x98\x80 for the camera, at the wedding of Ann and John.\r\n");
  files.setFile("WESTERN.TXT", "Gr\xFC\xDF" "e aus M\xFCnchen, Stra\xDF" "e.\r\n");
  files.setFile("TWO.LST", "1\tEMOJI.TXT\r\n1\tWESTERN.TXT\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(program::runCommandLine({"--import", "PAF", "--list", "TWO.LST", "--ascii"}, files, out, err), 0)
      << out.str() << err.str();
  const std::string log = files.text("PAF\\NOTEIN.LOG");
  EXPECT_NE(log.find("  left out 1  read as UTF-8, plain ASCII only; Windows-1252, plain ASCII only  "), std::string::npos)
      << log;
}

// A name that several individuals share is refused naming each of them, not
// the first few a screen row holds, so that --rin can pick one.
TEST(CommandLine, ANameOfSeveralIndividualsNamesEveryRin) {
  dos::MemoryFileSystem files;
  paftools::DatabaseBuilder builder;
  paftools::Person person;
  person.surname = "Baker";
  person.givenName = "John";
  for (int i = 0; i < 7; ++i) builder.add(person);
  files.addDirectory("PAF");
  builder.write(files, "PAF\\");
  files.setFile("A.TXT", "A letter.\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(program::runCommandLine({"--import", "PAF", "A.TXT", "--name", "BAKER, John"}, files, out, err), 1);
  EXPECT_EQ(out.str(), "notein: 7 individuals are named BAKER, John (RIN 1, 2, 3, 4, 5, 6, 7): --rin N takes one of them.\n");
}

}  // namespace

// A list whose RINs do not rise, stopped by a failure after its one write,
// names each RIN that holds its text, not a range from its first to its last
// (which would be RIN 4 to 3, and leave out RIN 1); one whose pad already
// ended with its text (--skip-same) is not among them.
TEST(CommandLine, AListStoppedAfterItsWriteNamesEveryRinItWrote) {
  for (bool skipSame : {false, true}) {
    SCOPED_TRACE(skipSame ? "RIN 1 passed by" : "every RIN written");
    int stoppedAfterWriting = 0;
    for (std::uint64_t k = 1; k <= 400; ++k) {
      dos::MemoryFileSystem memory;
      memory.addDirectory("PAF");
      paftools::DatabaseBuilder builder;
      paftools::Person person;
      person.surname = "Smith";
      for (int i = 0; i < 4; ++i) builder.add(person);
      builder.write(memory, "PAF\\");
      memory.setFile("A.TXT", "A letter.\r\n");
      memory.setFile("B.TXT", "B letter.\r\n");
      std::ostringstream first;
      if (skipSame) {
        EXPECT_EQ(program::runCommandLine({"--import", "PAF", "B.TXT", "--rin", "1"}, memory, first, first), 0);
      }
      memory.setFile("L.LST", "4\tA.TXT\r\n1\tB.TXT\r\n3\tA.TXT\r\n");
      dos::FaultFileSystem files(memory);
      files.failOnce(k);
      std::vector<std::string> args = {"--import", "PAF", "--list", "L.LST"};
      if (skipSame) args.push_back("--skip-same");
      std::ostringstream out, err;
      if (program::runCommandLine(args, files, out, err) != 3) continue;
      stoppedAfterWriting += 1;
      EXPECT_NE(out.str().find("; the texts of L.LST are already in the notes of " +
                               std::string(skipSame ? "RIN 4, 3 " : "RIN 4, 1, 3 ") + "(notein --undo PAF --yes"),
                std::string::npos)
          << k << ": " << out.str();
    }
    EXPECT_GE(stoppedAfterWriting, 1);
  }
}
