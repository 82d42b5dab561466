// NOTEIN.LOG in UTF-8: a new log begins with the mark it is given (Windows'
// byte-order mark), an old log kept in code page 437 goes on with lines in
// UTF-8, and the undo finds its import's line, and the lines that retire or
// follow it, in a log of either form and in one that holds both.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/virtual_console.h"
#include "database_builder.h"
#include "dos/memory_file_system.h"
#include "journal/import_log.h"
#include "journal/log_reader.h"
#include "journal/undo_journal.h"
#include "journal/undo_restore.h"
#include "screen_test.h"

namespace {

const std::string kLog = "PAF\\NOTEIN.LOG";
const std::string kStamp = "2026-12-23 17:05:02";
const std::string kText = "M\x81LLER.TXT";            // as typed, in code page 437
const std::string kTextInUtf8 = "M\xC3\xBCLLER.TXT";

std::string textOf(const dos::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(LogForms, ANewLogBeginsWithItsMarkAndEveryLineIsUtf8) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  journal::appendLogLine(files, "PAF\\", kStamp + "  " + kText + "  RIN 4", journal::kUtf8Mark);
  journal::appendLogLine(files, "PAF\\", kStamp + "  C:\\" + kTextInUtf8 + "  RIN 5", journal::kUtf8Mark);
  EXPECT_EQ(files.text(kLog), "\xEF\xBB\xBF" + kStamp + "  " + kTextInUtf8 + "  RIN 4\r\n" + kStamp + "  C:\\" +
                                  kTextInUtf8 + "  RIN 5\r\n");
  // The mark alone: the next line starts the log, with no line end first.
  files.setFile(kLog, std::string(journal::kUtf8Mark));
  journal::appendLogLine(files, "PAF\\", "one", journal::kUtf8Mark);
  EXPECT_EQ(files.text(kLog), "\xEF\xBB\xBFone\r\n");
  // Without a mark to begin with (as elsewhere than on Windows).
  files.remove(kLog);
  journal::appendLogLine(files, "PAF\\", "one \x9A", "");
  EXPECT_EQ(files.text(kLog), "one \xC3\x9C\r\n");
}

TEST(LogForms, AnOldLogKeepsItsLinesAndGoesOnInUtf8) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  const std::string old = kStamp + "  " + kText + "  RIN 4  lines stored 2  finished\r\n";
  files.setFile(kLog, old);
  journal::appendLogLine(files, "PAF\\", "2026-12-23 17:06:00  " + kText + "  RIN 5", journal::kUtf8Mark);
  EXPECT_EQ(files.text(kLog), old + "2026-12-23 17:06:00  " + kTextInUtf8 + "  RIN 5\r\n");
  // A torn old line gets its line end first.
  files.setFile(kLog, "2026-12-23 17:0\x81");
  journal::appendLogLine(files, "PAF\\", "next", journal::kUtf8Mark);
  EXPECT_EQ(files.text(kLog), "2026-12-23 17:0\x81\r\nnext\r\n");
}

// The import line and an undo's line, of one import and of a later one of the
// same second, in the forms the log may hold them.
TEST(LogForms, TheImportsLineIsFoundInEitherFormAndRetiredByAnUndoInEither) {
  const std::string own = kStamp + "  " + kText + "  RIN 4  lines stored 2  finished";
  const std::string undo = "2026-12-23 17:05:30  undo of the import of " + kStamp + "  " + kText +
                           "  RIN 4  the database is as it was before it";
  const std::string again = kStamp + "  " + kText + "  RIN 6  lines stored 2  finished";
  const std::string later = "2026-12-23 17:07:00  " + kText + "  RIN 6  lines stored 3  finished";
  auto newForm = [](const std::string& line) { return console::cp437::mixedToUtf8(line); };
  auto oldForm = [](const std::string& line) { return line; };
  struct Case {
    const char* name;
    std::string start;
    std::function<std::string(const std::string&)> first, second;
  };
  const Case cases[] = {
      {"old lines", "", oldForm, oldForm},
      {"new lines", "", newForm, newForm},
      {"new lines after the mark", std::string(journal::kUtf8Mark), newForm, newForm},
      {"old lines, then new ones", "", oldForm, newForm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::MemoryFileSystem files;
    files.addDirectory("PAF");
    files.setFile(kLog, c.start + c.first(own) + "\r\n");
    EXPECT_EQ(journal::findLogLine(files, "PAF\\", kStamp, kText), newForm(own));
    EXPECT_EQ(journal::findLogLine(files, "PAF\\", kStamp, kTextInUtf8), newForm(own));  // a name from the command line
    EXPECT_EQ(journal::findLogLine(files, "PAF\\", kStamp, "MULLER.TXT"), std::nullopt);
    // A name the journal's start keeps cut short, in the middle of a letter.
    EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", kStamp, "M\xC3", true).own, newForm(own));
    EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", kStamp, "M\x81LL", true).own, newForm(own));
    EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", kStamp, kText).newer, std::nullopt);
    files.setFile(kLog, c.start + c.first(own) + "\r\n" + c.second(later) + "\r\n");
    EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", kStamp, kText).newer, newForm(later));
    files.setFile(kLog, c.start + c.first(own) + "\r\n" + c.second(undo) + "\r\n");
    EXPECT_EQ(journal::findLogLine(files, "PAF\\", kStamp, kText), std::nullopt);
    files.setFile(kLog, c.start + c.first(own) + "\r\n" + c.first(undo) + "\r\n" + c.second(again) + "\r\n");
    EXPECT_EQ(journal::findLogLine(files, "PAF\\", kStamp, kText), newForm(again));
  }
}

// The undo of an all-individuals run of a text named with ü, after the log
// was kept in each form: the log's line says the run came to its end, so a
// journal cut after its first batch is refused, and the whole one is undone,
// its line going into the log in UTF-8.
TEST(LogForms, TheUndoWorksAfterALogOfEachForm) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> form;  // of the log the run wrote
  };
  const Case cases[] = {
      {"new", [](const std::string& log) { return log; }},
      {"new, begun with the mark", [](const std::string& log) { return "\xEF\xBB\xBF" + log; }},
      {"old", [](const std::string& log) { return console::cp437::upperHalfFromUtf8(log).value(); }},
  };
  for (const Case& c : cases) {
    for (bool cut : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (cut ? ", journal cut" : ""));
      dos::MemoryFileSystem memory;
      memory.addDirectory("PAF");
      paftools::DatabaseBuilder builder;
      for (int rin = 1; rin <= 4; ++rin) {
        paftools::Person p;
        p.surname = "M\x81ller";
        p.givenName = "Ann";
        p.notes = {"A short note."};
        builder.add(p);
      }
      paftools::DatabaseBuilder::write(builder.build(), memory, "PAF\\");
      memory.setFile(kText, "Added in the run.\r\n");
      const dos::Bytes indivBefore = memory.bytes("PAF\\INDIV2.DAT"), notesBefore = memory.bytes("PAF\\NOTES2.DAT");
      {
        console::VirtualConsole screen;
        session::Session s(screen, memory);
        append::ImportRun run;
        run.batchIndividuals = 2;
        chooseFiles(s.settings, "PAF\\", kText);
        s.clock = [] { return kStamp; };
        s.settings.importMode = "A";
        screen.press({"Y", "N"});
        runUntilWaiting(s, run, session::Step::AllConfirm);
      }
      const std::string written = textOf(memory.bytes(kLog));
      ASSERT_EQ(written.find(kStamp + "  " + kTextInUtf8 + "  RIN 1 to 4  lines stored 1 each"),
                journal::kNewLogStart.size())
          << written;
      memory.setFile(kLog, c.form(written.substr(journal::kNewLogStart.size())));
      const std::string log = textOf(memory.bytes(kLog));
      if (cut) {
        dos::Bytes journal = memory.bytes("PAF\\NOTEIN.UND");
        journal::JournalContents contents = journal::readJournalBytes(journal);
        ASSERT_EQ(contents.batches.size(), 2u);
        journal.resize((2 + contents.batches[0].writes.size()) * journal::kJournalRecordLength);
        memory.setFile("PAF\\NOTEIN.UND", journal);
      }
      const dos::Bytes indivAfter = memory.bytes("PAF\\INDIV2.DAT"), notesAfter = memory.bytes("PAF\\NOTES2.DAT");
      journal::UndoOutcome outcome = journal::undoLastImport(memory, "PAF\\", "2026-12-23 17:06:00");
      ASSERT_FALSE(outcome.lines.empty());
      EXPECT_EQ(outcome.lines.front(), "The last import: " + kStamp + "  " + kTextInUtf8 +
                                           "  RIN 1 to 4  lines stored 1 each  dropped at the limit 0 each  plain forms 0 "
                                           "each  left out 0 each  read as UTF-8  skipped none  finished");
      if (cut) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.lines.back().find("NOTEIN.UND is kept"), std::string::npos);
        EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT"), indivAfter);
        EXPECT_EQ(memory.bytes("PAF\\NOTES2.DAT"), notesAfter);
        EXPECT_EQ(textOf(memory.bytes(kLog)), log);
        continue;
      }
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(memory.bytes("PAF\\INDIV2.DAT"), indivBefore);
      EXPECT_EQ(memory.bytes("PAF\\NOTES2.DAT"), notesBefore);
      EXPECT_EQ(textOf(memory.bytes(kLog)), log + "2026-12-23 17:06:00  undo of the import of " + kStamp + "  " +
                                                kTextInUtf8 + "  RIN 1 to 4  the database is as it was before it\r\n");
    }
  }
}

}  // namespace
