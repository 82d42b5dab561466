// notein --import over in-memory files with a failure at every operation in
// turn: each call ends in a status and one line, never an abort; one that
// stopped after its commit (status 3) says how to take it back; and a call
// that ends with status 1 leaves every note pad as it was (a failed commit
// may leave fresh blocks past the old end of notes2.dat that no chain uses,
// and the database stays sound) and its log line says nothing was stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "database_builder.h"
#include "note_chains.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "dos/text_changed_at_lock.h"
#include "program/command_line_import.h"

namespace {

paftools::Person person(std::string surname, std::vector<std::string> notes) {
  paftools::Person p;
  p.surname = std::move(surname);
  p.givenName = "Ann";
  p.notes = std::move(notes);
  return p;
}

struct Imports {
  Imports() {
    paftools::DatabaseBuilder builder;
    builder.add(person("Smith", {}));
    builder.add(person("Jones", {std::string(250, 'p')}));
    builder.add(person("Smith", {"Short."}));
    memory.addDirectory("PAF");
    builder.write(memory, "PAF\\");
    memory.addDirectory("TEXT");
    memory.setFile("TEXT\\A.TXT", "A first letter.\r\n\r\nIts last line.\r\n");
    memory.setFile("TEXT\\B.TXT", "A second letter.\r\n");
    memory.setFile("LIST.TXT", "1\tTEXT\\A.TXT\n2\tTEXT\\B.TXT\n1\tTEXT\\B.TXT\n");
  }

  std::vector<dos::Bytes> database() const {
    std::vector<dos::Bytes> files;
    for (const char* name : {"PAF\\indiv2.dat", "PAF\\name2.dat", "PAF\\marr2.dat", "PAF\\notes2.dat"})
      files.push_back(memory.bytes(name));
    return files;
  }

  dos::TextChangedAtLock memory;
};

program::ImportCall call(program::ImportTarget target) {
  program::ImportCall c;
  c.dataDir = "PAF";
  c.target = target;
  c.textFile = target == program::ImportTarget::List ? "" : "TEXT\\A.TXT";
  c.rin = "2";
  c.lastName = "JONES";
  c.listFile = "LIST.TXT";
  return c;
}

TEST(CommandLineImport, AFailureAtAnyOperationEndsInAStatusAndOneLine) {
  for (program::ImportTarget target : {program::ImportTarget::Rin, program::ImportTarget::Name,
                                       program::ImportTarget::All, program::ImportTarget::List}) {
    std::uint64_t operations = 0;
    {
      Imports clean;
      dos::FaultFileSystem files(clean.memory);
      std::ostringstream out, err;
      ASSERT_EQ(program::runImportCall(call(target), files, out, err), 0) << out.str() << err.str();
      operations = files.operationCount();
      ASSERT_GT(operations, 10u);
    }
    for (std::uint64_t at = 1; at <= operations; ++at) {
      SCOPED_TRACE(std::to_string(static_cast<int>(target)) + " failing at " + std::to_string(at));
      Imports imports;
      const auto before = imports.database();
      dos::FaultFileSystem files(imports.memory);
      files.failOnce(at);
      std::ostringstream out, err;
      int status = program::runImportCall(call(target), files, out, err);
      EXPECT_EQ(files.injectedFailures(), 1u);
      const std::string printed = out.str();
      EXPECT_TRUE(status == 0 || status == 1 || status == 3) << status << ": " << printed;
      if (status == 3) {
        EXPECT_NE(printed.find("notein --undo PAF --yes"), std::string::npos) << printed;
      }
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
      const std::vector<std::string> faults = paftools::checkNotes(imports.memory, "PAF\\");
      EXPECT_TRUE(faults.empty()) << printed << faults.front();
      auto after = imports.database();
      if (status == 1) {
        // The log counts nothing stored.
        const std::string log = imports.memory.text("PAF\\NOTEIN.LOG");
        if (!log.empty()) {
          EXPECT_NE(log.find("  lines stored 0"), std::string::npos) << printed << log;
        }
        // No note pad changed.
        dos::Bytes& notes = after.back();
        ASSERT_GE(notes.size(), before.back().size()) << printed;
        notes.resize(before.back().size());
        EXPECT_EQ(after, before) << printed;
      } else {
        EXPECT_NE(after, before) << printed;
      }
    }
  }
}

// A text of a list that changed after its own survey is surveyed again
// before it goes into its pad, whichever text was surveyed last: the pads get
// what they would get had it held the new text from the start.
TEST(CommandLineImport, AListedTextChangedSinceItsSurveyIsSurveyedAgain) {
  // Windows-1250, which the survey finds by itself.
  const std::string changed = "Pozdrowienia z \xa3odzi, od pani W\xf3jcik: za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 "
                              "ja\x9f\xf1, Krak\xf3w i Gda\xf1sk.\r\n";
  for (const char* text : {"TEXT\\A.TXT", "TEXT\\B.TXT"}) {
    SCOPED_TRACE(text);
    Imports before;
    before.memory.setFile(text, changed);
    program::ImportCall listed = call(program::ImportTarget::List);
    listed.charset = "Windows-1250";
    std::ostringstream out, err;
    ASSERT_EQ(program::runImportCall(listed, before.memory, out, err), 0) << out.str();

    Imports during;
    during.memory.textFile = text;
    during.memory.changed = changed;
    ASSERT_EQ(program::runImportCall(listed, during.memory, out, err), 0) << out.str();
    EXPECT_TRUE(during.memory.changed.empty());
    EXPECT_EQ(during.database(), before.database());
    EXPECT_TRUE(paftools::checkNotes(during.memory, "PAF\\").empty());
  }
}

// A listed text changed since its survey into one that raises a question no
// flag answers refuses the whole list, the texts before it included, with
// nothing written.
TEST(CommandLineImport, AListedTextChangedIntoOneNoFlagAnswersRefusesTheList) {
  Imports imports;
  const auto before = imports.database();
  imports.memory.textFile = "TEXT\\B.TXT";
  imports.memory.changed = "Short.\r\n" + std::string(120, 'x') + "\r\n";
  std::ostringstream out, err;
  EXPECT_EQ(program::runImportCall(call(program::ImportTarget::List), imports.memory, out, err), 1) << out.str();
  EXPECT_TRUE(imports.memory.changed.empty());
  EXPECT_NE(out.str().find("TEXT\\B.TXT has lines over 80 characters"), std::string::npos) << out.str();
  EXPECT_EQ(imports.database(), before);
  EXPECT_NE(imports.memory.text("PAF\\NOTEIN.LOG").find("refused before its first write"), std::string::npos);
}

// A list larger than any list of texts (a file with no line end given by
// mistake) is a wrong call, read no further than its length.
TEST(CommandLineImport, AListLargerThanAnyListIsAWrongCall) {
  Imports imports;
  const auto before = imports.database();
  imports.memory.setFile("LIST.TXT", "1\tTEXT\\A.TXT" + std::string((8u << 20) + 1, 'x'));
  std::ostringstream out, err;
  EXPECT_EQ(program::runImportCall(call(program::ImportTarget::List), imports.memory, out, err), 2) << out.str();
  EXPECT_NE(out.str().find("LIST.TXT is larger than any list of texts (8 MB)"), std::string::npos) << out.str();
  EXPECT_EQ(imports.database(), before);
}

// A question about a later text of a list names that text.
TEST(CommandLineImport, AQuestionAboutAListedTextNamesIt) {
  for (const char* list : {"1\tTEXT\\A.TXT\n1\tTEXT\\SAME.TXT\n", "1\tTEXT\\A.TXT\n2\tTEXT\\LONG.TXT\n"}) {
    SCOPED_TRACE(list);
    Imports imports;
    imports.memory.setFile("TEXT\\SAME.TXT", imports.memory.text("TEXT\\A.TXT"));
    imports.memory.setFile("TEXT\\LONG.TXT", std::string(800 * 2, '\n'));
    imports.memory.setFile("LIST.TXT", list);
    const std::string listed(list);
    const std::string named = listed.substr(listed.rfind('\t') + 1, listed.size() - listed.rfind('\t') - 2);
    std::ostringstream out, err;
    EXPECT_EQ(program::runImportCall(call(program::ImportTarget::List), imports.memory, out, err), 1) << out.str();
    EXPECT_NE(out.str().find(named), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("A.TXT"), std::string::npos) << out.str();
  }
}

// A list looks at the whole database once, with its first text: its later
// texts look at their own pads again, over what the texts before them did,
// and a pad that first look found damaged refuses the list when a later text
// comes to it.
TEST(CommandLineImport, AListLooksAtTheWholeDatabaseOnce) {
  auto notesReads = [](const dos::FaultFileSystem& files) {
    std::size_t reads = 0;
    for (const dos::CallRecord& c : files.calls())
      if (c.call == dos::Call::Read && c.name.find("notes2.dat") != std::string::npos) ++reads;
    return reads;
  };
  std::vector<std::size_t> reads;
  for (const char* list : {"1\tTEXT\\A.TXT\n", "1\tTEXT\\A.TXT\n2\tTEXT\\B.TXT\n1\tTEXT\\B.TXT\n3\tTEXT\\A.TXT\n"}) {
    Imports imports;
    paftools::DatabaseBuilder builder;
    for (int rin = 1; rin <= 200; ++rin) builder.add(person("Many", {"Kept."}));
    builder.write(imports.memory, "PAF\\");
    imports.memory.setFile("LIST.TXT", list);
    dos::FaultFileSystem files(imports.memory);
    std::ostringstream out, err;
    ASSERT_EQ(program::runImportCall(call(program::ImportTarget::List), files, out, err), 0) << out.str();
    reads.push_back(notesReads(files));
    EXPECT_TRUE(paftools::checkNotes(imports.memory, "PAF\\").empty());
  }
  EXPECT_LT(reads[1], reads[0] + 50) << reads[0] << " " << reads[1];

  // RIN 3's chain shares its block with RIN 2's.
  Imports shared;
  paftools::DatabaseBuilder builder;
  builder.add(person("Smith", {}));
  paftools::Person two = person("Jones", {"Two."}), three = person("Smith", {"Three."});
  two.noteBlocks = {1};
  three.noteBlocks = {1};
  builder.add(two);
  builder.add(three);
  builder.write(shared.memory, "PAF\\");
  shared.memory.setFile("LIST.TXT", "1\tTEXT\\A.TXT\n3\tTEXT\\B.TXT\n");
  const auto before = shared.database();
  std::ostringstream out, err;
  EXPECT_EQ(program::runImportCall(call(program::ImportTarget::List), shared.memory, out, err), 1) << out.str();
  EXPECT_NE(out.str().find("damaged"), std::string::npos) << out.str();
  EXPECT_EQ(shared.database(), before);
}

}  // namespace

// A database without notes2.dat, and an import refused before its first
// write (more note blocks than the file can hold): the notes2.dat the run
// made empty to read it goes again, so that the database is as it was.
TEST(CommandLineImport, ARefusedImportLeavesNoNotesFileWhereThereWasNone) {
  dos::MemoryFileSystem memory;
  paftools::DatabaseBuilder builder;
  for (int rin = 1; rin <= 200; ++rin) builder.add(person("Smith", {}));
  memory.addDirectory("PAF");
  builder.write(memory, "PAF\\");
  memory.remove("PAF\\notes2.dat");
  std::string text;
  for (int line = 0; line < 700; ++line) text += std::string(70, 'w') + " words\r\n";
  memory.setFile("A.TXT", std::string_view(text));
  program::ImportCall all = call(program::ImportTarget::All);
  all.textFile = "A.TXT";
  std::ostringstream out, err;
  EXPECT_EQ(program::runImportCall(all, memory, out, err), 1) << out.str();
  EXPECT_NE(out.str().find("refused before its first write: it needs"), std::string::npos) << out.str();
  EXPECT_FALSE(memory.exists("PAF\\notes2.dat"));
  EXPECT_FALSE(memory.exists("PAF\\NOTEIN.UND"));
}
