// The description that paf-make reads, and the two tools on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "database_description.h"
#include "dos/memory_file_system.h"
#include "dos/native_file_system.h"
#include "note_chains.h"
#include "notein_version.h"
#include "paf/individual_file.h"
#include "paf/marriage_file.h"
#include "paf/name_file.h"
#include "scratch_folder.h"
#include "tool_commands.h"

namespace fs = std::filesystem;
using namespace paftools;

namespace {

// getline drops the line feed, keeps empty lines and also gives a last line that has no line feed,
// so an index here plus one is the line number a DescriptionError reports.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Record 0 is the header, so RIN 1 starts at byte 92. The RIN must be in the database, as the
// iterators are not checked.
paf::IndividualRecord individual(const Database& db, int rin) {
  return paf::decodeIndividual(dos::Bytes(db.indiv.begin() + rin * 92, db.indiv.begin() + rin * 92 + 92));
}

// The tests below rely on the exact text. The third note line ends in a blank that must survive
// editing, and one blank after the word note is the separator, so two of its three remain. The
// last line writes the 0 that the end of Ann's chain 5, 7 holds anyway, so the database stays
// sound and passes --check.
const char* kFamily = R"(# a family
individual 1 Smith / John / Henry
  sex M
  born 12 Mar 1850
  christened abt Apr 1850
  note Farmer.
  note
  note   indented, and a blank at the end 
individual 2 JONES/Mary
  SEX f
  born bytes 7C 80 96 00
  christened bef 1749/1750
marriage 1 husband 1 wife 2
individual 3 Smith / Ann
  sex F
  parents 1
  married 2
  blocks 5 7
  note x
individual 4 Smith
  sex ?
  parents 1
marriage 2 wife 3
damage nextblock 7 0
)";

// A folder for one test's files; write returns the path of the new file, ready to be passed to a
// tool.
struct TempDir {
  ScratchFolder folder{"paf-tools"};
  // Set from folder, which therefore has to be declared first: members are initialised in the
  // order of their declaration.
  const fs::path& root = folder.root();
  std::string write(const std::string& name, const std::string& text) const { return folder.put(name, text); }
};

// Exit status, standard output and standard error, in the order in which the two functions below
// fill them.
struct ToolRun {
  int status;
  std::string out, err;
};

// Runs the tool's entry point inside the test process, on real files but with string streams for
// its output. Each call makes its own file system object, so what one call leaves for the next
// goes through the disk.
ToolRun pafNotes(const std::vector<std::string>& args) {
  auto files = dos::nativeFileSystem();
  std::ostringstream out, err;
  int status = runPafNotes(args, *files, out, err);
  return {status, out.str(), err.str()};
}

ToolRun pafMake(const std::vector<std::string>& args) {
  auto files = dos::nativeFileSystem();
  std::ostringstream out, err;
  int status = runPafMake(args, *files, out, err);
  return {status, out.str(), err.str()};
}

// Takes off the file's name, then unit, then tests, which leaves the top of the source tree.
// __FILE__ is the path as the compiler was given it; a relative one works only from the folder it
// is relative to.
fs::path sourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

}  // namespace

TEST(Description, EveryItem) {
  Database db = parseDescription(lines(kFamily)).build();
  paf::IndividualRecord john = individual(db, 1), mary = individual(db, 2), ann = individual(db, 3),
                        tom = individual(db, 4);
  EXPECT_EQ(std::string(db.indiv.begin() + 1, db.indiv.begin() + 11), " 4        ");
  EXPECT_EQ(john.surnameRef, db.nameRef("SMITH"));
  EXPECT_EQ(john.secondGivenNameRef, db.nameRef("Henry"));
  // Written JONES/Mary in the description: the slash needs no blanks around it, and the name is
  // found in either case.
  EXPECT_EQ(mary.surnameRef, db.nameRef("Jones"));
  EXPECT_EQ(mary.givenNameRef, db.nameRef("Mary"));
  EXPECT_EQ(tom.givenNameRef, 0);
  EXPECT_EQ(john.sex, 'M');
  // The item's word may be in capitals, as SEX is here, but its value is stored as written.
  EXPECT_EQ(mary.sex, 'f');
  EXPECT_EQ(tom.sex, '?');
  EXPECT_EQ(paf::pafDateText(john.birthDate), "  12 Mar  1850");
  EXPECT_EQ(paf::pafDateText(john.christeningDate), "Abt  Apr  1850");
  // A date given as bytes is stored as those four bytes, without packing.
  EXPECT_EQ(mary.birthDate.bytes, (std::array<std::uint8_t, 4>{0x7C, 0x80, 0x96, 0x00}));
  EXPECT_EQ(paf::pafDateText(mary.christeningDate), "Bef    1749/1750");
  EXPECT_EQ(john.marriageRef, 1);
  // The marriage line sets this in both partners; neither has a married line of their own.
  EXPECT_EQ(mary.marriageRef, 1);
  EXPECT_EQ(ann.marriageRef, 2);
  EXPECT_EQ(ann.parentsMarriageRef, 1);
  // A parents line fills parentsMarriageRef and leaves marriageRef at 0.
  EXPECT_EQ(tom.marriageRef, 0);
  // Marriage 2 starts at byte 56, after the header and marriage 1, and a partner not named is
  // stored as 0.
  EXPECT_EQ(paf::readInt16(db.marriages, 28 * 2), 0);      // marriage 2: no husband
  EXPECT_EQ(paf::readInt16(db.marriages, 28 * 2 + 2), 3);  // wife RIN 3
  EXPECT_EQ(db.blocksOfRin[3], (std::vector<std::int32_t>{5, 7}));
  // John's pad takes block 1 and Ann's the named 5 and 7, so the highest is 7 though blocks 2, 3,
  // 4 and 6 belong to nobody.
  EXPECT_EQ(db.highestBlock, 7);
  dos::Bytes expected = packNoteLines({"Farmer.", "", "  indented, and a blank at the end "});
  // John's text starts two bytes into block 1, after the link. Its 46 bytes fit in that block, so
  // one comparison covers them all.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), db.notes.begin() + 256 + 2));
}

// Messages are compared whole, line number and quoted word included. Some cases stand just past a
// limit: the long name has 18 letters where 17 are allowed, and day 32 follows 31. A marriage line
// also ends the individual before it, so a sex line after it belongs to nobody.
TEST(Description, MistakesNameTheirLine) {
  struct Case { std::string text; std::string message; };
  const Case cases[] = {
      {"individual 2 Smith", "line 1: expected \"individual 1\" (RINs go up by one)"},
      {"sex M", "line 1: an attribute line must follow an individual line"},
      {"individual 1 A\nmarriage 1 husband 1\nsex M", "line 3: an attribute line must follow an individual line"},
      {"individual 1 A\n  born 31 Foo 1850", "line 2: \"Foo\" is not a month (Jan to Dec)"},
      {"individual 1 A\n  born 32 Jan 1850", "line 2: 32 is outside 1..31"},
      {"individual 1 A\n  born", "line 2: a date needs at least a year"},
      {"individual 1 A\n  born bytes 7C 70 9G 00", "line 2: \"9G\" is not a byte in hexadecimal"},
      {"individual 1 A\n  sex MF", "line 2: sex takes one character"},
      {"individual 1 A / B / C / D", "line 1: a name has at most three parts: surname / given name / second given name"},
      {"individual 1 Abcdefghijklmnopqr", "line 1: the name \"Abcdefghijklmnopqr\" is longer than 17 characters"},
      {"individual 1 A\nmarriage 1 husband 2", "line 2: marriage 1 names RIN 2, which is not described"},
      {"marriage 2", "line 1: expected \"marriage 1\" (marriages go up by one)"},
      {"individual 1 A\n  wed 2", "line 2: unknown item \"wed\""},
      {"damage notesref 1", "line 1: expected \"damage notesref RIN VALUE\", \"damage nextblock BLOCK VALUE\", "
                            "\"damage highestrin TEXT\", \"damage highestblock TEXT\" or \"damage orphan\""},
  };
  for (const Case& c : cases) {
    try {
      parseDescription(lines(c.text));
      // Reached only when nothing was thrown; an exception of another type gets past the catch and
      // fails the test.
      ADD_FAILURE() << c.text;
    } catch (const DescriptionError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Tools, MakeThenNotesRoundTripsOnRealFiles) {
  TempDir dir;
  std::string description = dir.write("family.txt", kFamily);
  // paf-make does not create its folder, so the test has to.
  fs::create_directory(dir.root / "PAF");
  std::string paf = (dir.root / "PAF").string();
  ASSERT_EQ(pafMake({description, paf}).status, 0);
  ToolRun john = pafNotes({paf, "1"});
  EXPECT_EQ(john.status, 0);
  EXPECT_EQ(john.out, "Farmer.\n\n  indented, and a blank at the end \n");
  // DIR is taken with or without a separator at its end.
  ToolRun ann = pafNotes({paf + "/", "3"});
  EXPECT_EQ(ann.out, "x\n");
  ToolRun mary = pafNotes({paf, "2"});
  // An individual without notes is a success with nothing to print.
  EXPECT_EQ(mary.status, 0);
  EXPECT_EQ(mary.out, "");
  ToolRun check = pafNotes({"--check", paf});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(pafNotes({paf, "5"}).err, "paf-notes: RIN 5: not in the database (RINs 1..4)\n");
}

TEST(Tools, CheckNamesThePlantedFaultsOfADamagedCopy) {
  TempDir dir;
  // Only the first two damages touch the note chains. The wrong RIN count in the header and the
  // orphan block must add nothing to the list of faults.
  std::string description = dir.write("damaged.txt", std::string(kFamily) +
                                                         "damage notesref 2 -3\n"
                                                         "damage nextblock 1 1\n"
                                                         "damage highestrin 99x\n"
                                                         "damage orphan\n");
  fs::create_directory(dir.root / "PAF");
  std::string paf = (dir.root / "PAF").string();
  ASSERT_EQ(pafMake({description, paf}).status, 0);
  ToolRun check = pafNotes({"--check", paf});
  // Status 1 stands for faults found in a database that could be read. The list goes to standard
  // output, while asking for one damaged pad below puts the same words on standard error, after
  // the tool's name.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "RIN 1: the note chain loops: block 1 links back to block 1\n"
            "RIN 2: notesRef -3 is negative\n");
  ToolRun looped = pafNotes({paf, "1"});
  EXPECT_EQ(looped.status, 1);
  EXPECT_EQ(looped.err, "paf-notes: RIN 1: the note chain loops: block 1 links back to block 1\n");
  ToolRun negative = pafNotes({paf, "2"});
  EXPECT_EQ(negative.status, 1);
  EXPECT_EQ(negative.err, "paf-notes: RIN 2: notesRef -3 is negative\n");
}

// --preview: the lines a text gives a new note pad, with the limit, and a
// refusal of a file that is no text or that the import would refuse;
// nothing is written beside the text.
TEST(Tools, PreviewShowsTheStoredLinesAndWritesNothing) {
  TempDir dir;
  std::string text;
  // 800 lines, so that the limit of 704 cuts the text.
  for (int i = 1; i <= 800; ++i) text += "Line " + std::to_string(i) + "\tend\r\n";
  std::string textFile = dir.write("long.txt", text);
  ToolRun preview = pafNotes({"--preview", textFile});
  EXPECT_EQ(preview.status, 0) << preview.err;
  std::vector<std::string> lines;
  std::istringstream in(preview.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u + 704u);  // the empty line before a new pad's text
  EXPECT_EQ(lines[1], "Line 1  end");
  EXPECT_EQ(lines[704], "Line 704        end");
  // The text itself is the folder's one entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.root), fs::directory_iterator()), 1);

  // The length is given because the NUL would otherwise end the string after its first letter.
  ToolRun binary = pafNotes({"--preview", dir.write("binary.dat", std::string("a\0b", 3))});
  EXPECT_EQ(binary.status, 2);
  EXPECT_EQ(binary.out, "");
  EXPECT_NE(binary.err.find("not an ASCII text file"), std::string::npos) << binary.err;
  EXPECT_EQ(pafNotes({"--preview", (dir.root / "missing.txt").string()}).status, 2);

  // A Chinese letter, which the import refuses, gives a pad nothing.
  ToolRun chinese = pafNotes({"--preview", dir.write("chinese.txt", "\xE6\x9D\x8E\xE5\xAE\xB6\xE6\x97\x8F\xE8\xB0\xB1\r\n")});
  EXPECT_EQ(chinese.status, 2);
  EXPECT_EQ(chinese.out, "");
  EXPECT_NE(chinese.err.find("cannot be stored faithfully"), std::string::npos) << chinese.err;
}

const char* const kNotesUsage =
    "usage: paf-notes DIR RIN\n       paf-notes --check DIR\n       paf-notes --preview [--wrap] TEXTFILE [DIR RIN]\n";

TEST(Tools, WrongCallsAndMissingFiles) {
  TempDir dir;
  std::string missing = (dir.root / "nothing").string();
  struct Case { ToolRun run; std::string err; };
  // The tools run while this array is being filled; the loop merely compares. The folder in
  // missing does not exist, yet the answer is about x1, since the RIN is checked before the
  // database is opened.
  const Case cases[] = {
      {pafNotes({}), kNotesUsage},
      {pafNotes({"--verbose", "x"}), kNotesUsage},
      {pafNotes({"--preview"}), kNotesUsage},
      {pafNotes({"--preview", "a.txt", "PAF"}), kNotesUsage},
      {pafNotes({"--preview", "a.txt", "PAF", "six"}), "paf-notes: \"six\" is not a RIN\n"},
      {pafNotes({missing, "x1"}), "paf-notes: \"x1\" is not a RIN\n"},
      {pafMake({"only-one"}), "usage: paf-make DESCRIPTION DIR\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.status, 2);
    EXPECT_EQ(c.run.err, c.err);
  }
  // Status 2 means the tool could not do its work, unlike the 1 of a check that found faults.
  ToolRun noDatabase = pafNotes({"--check", missing});
  EXPECT_EQ(noDatabase.status, 2);
  EXPECT_NE(noDatabase.err.find("indiv2.dat"), std::string::npos);
  std::string bad = dir.write("bad.txt", "individual 1 A\n  born soon\n");
  EXPECT_EQ(pafMake({bad, dir.root.string()}).err, "paf-make: " + bad + ", line 2: \"soon\" is not a number\n");
  // A mistake in the description must leave no indiv2.dat behind.
  EXPECT_FALSE(fs::exists(dir.root / "indiv2.dat"));
  EXPECT_EQ(pafMake({dir.write("ok.txt", "individual 1 A\n"), missing}).status, 2);
}

// What paf-notes prints and cannot write (standard output on a full disk) is
// no success, for a note pad, a preview or the list of faults.
TEST(Tools, NotesThatCannotBeWrittenAreNoSuccess) {
  TempDir dir;
  ASSERT_EQ(pafMake({dir.write("one.txt", "individual 1 A / B\n  note Seen in 1881.\n"), dir.root.string()}).status, 0);
  std::string text = dir.write("letter.txt", "A letter.\r\n");
  const std::vector<std::string> calls[] = {{dir.root.string(), "1"}, {"--preview", text}};
  // The helper pafNotes makes its own streams, so the tool is called directly here, to be handed
  // one that is already bad.
  for (const std::vector<std::string>& args : calls) {
    auto files = dos::nativeFileSystem();
    std::ostringstream out, err;
    // With badbit set the stream accepts no output, as on a full disk, and the tool must look at
    // the stream's state to notice.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(runPafNotes(args, *files, out, err), 1) << args[0];
    EXPECT_EQ(err.str(), "paf-notes: standard output could not be written.\n") << args[0];
  }
}

// Each tool says its version, the project's, as notein does.
TEST(Tools, VersionIsTheProjects) {
  EXPECT_EQ(pafMake({"--version"}).out, build_version::versionLine("paf-make"));
  EXPECT_EQ(pafNotes({"--version"}).out, build_version::versionLine("paf-notes"));
  EXPECT_EQ(pafMake({"--version"}).status, 0);
  EXPECT_EQ(pafNotes({"--version"}).status, 0);
}

// --help is how to call the tool, on standard output with status 0, as the
// usage a wrong call gets on standard error with status 2.
TEST(Tools, HelpIsTheUsageOnStandardOutput) {
  for (auto* tool : {&pafMake, &pafNotes}) {
    const ToolRun wrong = tool({});
    const ToolRun help = tool({"--help"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, wrong.err);
    // rfind from position 0 can match only at the start, so this asks how the text begins.
    EXPECT_EQ(help.out.rfind("usage: paf-", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
  }
}

// --version and --help that cannot reach standard output (a closed pipe, a
// full disk) fail with status 1 and say so.
TEST(Tools, AnAnswerThatCannotBeWrittenIsNoSuccess) {
  using Run = int (*)(const std::vector<std::string>&, dos::FileSystem&, std::ostream&, std::ostream&);
  // Both entry points have the same signature, so one loop can check them; the name is the prefix
  // of the tool's message.
  const std::pair<Run, const char*> tools[] = {{&runPafMake, "paf-make"}, {&runPafNotes, "paf-notes"}};
  for (const auto& [run, name] : tools) {
    for (const char* option : {"--version", "--help"}) {
      auto files = dos::nativeFileSystem();
      std::ostringstream out, err;
      out.setstate(std::ios::badbit);
      EXPECT_EQ(run({option}, *files, out, err), 1) << name << " " << option;
      EXPECT_EQ(err.str(), std::string(name) + ": standard output could not be written.\n") << name << " " << option;
    }
  }
}

TEST(Tools, TheSampleDatabaseIsSoundAndRin25IsAMarriedMan) {
  // Read from the source tree when the test runs, so that tree must still be in place.
  std::ifstream in(sourceDir() / "scripts" / "sample-database.txt");
  ASSERT_TRUE(in) << "scripts/sample-database.txt";
  std::stringstream text;
  text << in.rdbuf();
  Database db = parseDescription(lines(text.str())).build();
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  // Writes the database already built, so that the checks on the files and those on db see the
  // same records.
  DatabaseBuilder::write(db, files, "PAF\\");
  EXPECT_TRUE(checkNotes(files, "PAF\\").empty());

  paf::IndividualRecord thomas = individual(db, 25);
  EXPECT_EQ(thomas.sex, 'M');
  EXPECT_FALSE(paf::pafDateText(thomas.birthDate).empty());
  auto link = paf::familyLink(files, "PAF\\marr2.dat", thomas);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->role, paf::Relation::Spouse);
  // In the role of Spouse the link's rin is the partner, here the wife.
  EXPECT_EQ(individual(db, link->rin).sex, 'F');
  int bakers = 0, withNotes = 0;
  // Starts at 1 to pass over the header and goes on while the record begins inside the image.
  for (int rin = 1; rin * 92 < static_cast<int>(db.indiv.size()); ++rin) {
    bakers += individual(db, rin).surnameRef == db.nameRef("Baker");
    withNotes += individual(db, rin).notesRef != 0;
  }
  // Lower bounds, so the sample can grow without breaking the test.
  EXPECT_GE(bakers, 3);
  EXPECT_GE(withNotes, 3);
}

