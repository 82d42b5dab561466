// NOTEIN.LOG is read whatever it holds: any line end, blank, torn and foreign
// lines, and lines too long to be this program's, passed over unheld.
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"
#include "journal/import_log.h"
#include "journal/log_reader.h"

namespace {

std::vector<std::string> linesOf(const std::string& bytes, std::size_t piece) {
  std::vector<std::string> lines;
  journal::LogLineReader reader([&](std::string_view line) { lines.emplace_back(line); });
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(std::string_view(bytes).substr(at, piece));
  reader.finish();
  return lines;
}

TEST(LogReader, EveryLineEndBlankTornAndTooLongLines) {
  const std::string longest(journal::kLongestLogLine, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF and CR", "one\ntwo\rthree", {"one", "two", "three"}},
      {"blank lines", "\r\n\r\none\r\n\n", {"", "", "one", ""}},
      {"a torn last line", "one\r\n2026-12", {"one", "2026-12"}},
      {"the longest line kept", longest + "\r\nnext\r\n", {longest, "next"}},
      {"a longer one passed over", longest + "y\r\nnext\r\n", {"next"}},
      {"a longer last one passed over", "first\n" + longest + "yz", {"first"}},
      {"one longer in UTF-8 passed over", std::string(journal::kLongestLogLine / 2, '\xB3') + "\r\nnext", {"next"}},
      {"nothing", "", {}},
      // The byte-order mark a log made on Windows begins with is no part of
      // its first line; the same bytes later on are foreign ones.
      {"a byte-order mark", "\xEF\xBB\xBFone\r\n\xEF\xBB\xBFtwo\r\n", {"one", "\xEF\xBB\xBFtwo"}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"the start of one", "\xEF\xBBone\r\n", {"\xE2\x88\xA9\xE2\x95\x97" "one"}},
      // Lines of code page 437 (as the log was kept before) and of UTF-8, in
      // one log: each is handed on in UTF-8.
      {"old and new lines", "M\x81ller \x9A\r\nM\xC3\xBCller \xC3\x9C\r\n\xE1\x81\x82",
       {"M\xC3\xBCller \xC3\x9C", "M\xC3\xBCller \xC3\x9C", "\xE1\x81\x82"}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      if (piece == 1 && c.bytes.size() > 100000) continue;
      std::vector<std::string> lines = linesOf(c.bytes, piece);
      EXPECT_EQ(lines.size(), c.lines.size());
      EXPECT_TRUE(lines == c.lines);
    }
  }
}

// Short, blank and foreign lines around the import's own line, and an undo's
// line for the same import: the import's line is found.
TEST(LogReader, TheImportsLineAmongAnyOthers) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  const std::string line = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished";
  files.setFile("PAF\\NOTEIN.LOG", "\r\n2026\r\n" + line + "\r\n\x1a\xff garbage\r\n2026-12-23 17:06:00  undo of the "
                                   "import of 2026-12-23 17:05:02  LETTER.TXT  RIN 4\r\n\r\n2026-12-23 17:05");
  // The undo's line takes that import's line back: a journal of that date,
  // time and text is then another import's, begun in the same second.
  EXPECT_EQ(journal::findLogLine(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT"), std::nullopt);
  const std::string again = "2026-12-23 17:05:02  LETTER.TXT  RIN 5  lines stored 2  finished";
  files.setFile("PAF\\NOTEIN.LOG", std::string(files.text("PAF\\NOTEIN.LOG")) + "\r\n" + again + "\r\n");
  EXPECT_EQ(journal::findLogLine(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT"), again);
  files.setFile("PAF\\NOTEIN.LOG", "\r\n2026\r\n" + line + "\r\n\x1a\xff garbage\r\n\r\n2026-12-23 17:05");
  EXPECT_EQ(journal::findLogLine(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT"), line);
  EXPECT_EQ(journal::findLogLine(files, "PAF\\", "2026-12-23 17:05:02", "OTHER.TXT"), std::nullopt);
  EXPECT_EQ(journal::findLogLine(files, "PAF\\", "", "LETTER.TXT"), std::nullopt);
}

// A second import of the same text within the same second that wrote
// nothing (refused, quit, passed by) is not the line of the journal's import.
TEST(LogReader, ALineOfTheSameSecondThatWroteNothingIsNotTheImports) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  const std::string line = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished";
  for (const char* ending : {"refused before its first write: RIN 4's notes already end with LETTER.TXT",
                             "quit before its first write", "not added: the notes already end with this text"}) {
    files.setFile("PAF\\NOTEIN.LOG", line + "\r\n2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 0  skipped none  " +
                                         ending + "\r\n");
    EXPECT_EQ(journal::findLogLine(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT"), line) << ending;
  }
}

// After the import's line: a later import that finished having stored lines
// is named; one refused, one that stored nothing and an undo's line are not.
TEST(LogReader, ALaterImportThatWroteIsNamed) {
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  const std::string own = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished\r\n";
  const std::string passedBy =
      "2026-12-23 17:06:00  B.TXT  RIN 5  lines stored 0  finished\r\n"
      "2026-12-23 17:06:01  B.TXT  RIN 5  lines stored 2  refused before its first write: damaged\r\n"
      "2026-12-23 17:06:02  undo of the import of 2026-12-23 17:06:01  B.TXT  RIN 5  finished\r\n";
  const std::string later = "2026-12-23 17:07:00  C.TXT  RIN 6  lines stored 3 each  finished, its journal's end unsealed";
  files.setFile("PAF\\NOTEIN.LOG", own + passedBy);
  EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT").newer, std::nullopt);
  files.setFile("PAF\\NOTEIN.LOG", own + passedBy + later + "\r\n");
  EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT").newer, later);
  files.setFile("PAF\\NOTEIN.LOG", own + later + "\r\n2026-12-23 17:08:00  undo of the import of 2026-12-23 17:07:00  "
                                         "C.TXT  RIN 6  the database is as it was before it\r\n");
  EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT").newer, std::nullopt);
  files.setFile("PAF\\NOTEIN.LOG", later + "\r\n" + own);
  EXPECT_EQ(journal::findImportLogLines(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT").newer, std::nullopt);
}

}  // namespace

namespace {

// How the line after the import's own one tells whether that later import
// wrote: by the most lines it stored at a pad, whatever the fewest were.
TEST(LogReader, ALaterImportThatStoredLinesAtSomePadsWrote) {
  struct Case {
    const char* stored;
    bool wrote;
  };
  const Case cases[] = {
      {"0", false},         {"0 each", false},    {"3", true},        {"3 each", true},
      {"0 to 5 each", true}, {"2 to 10 each", true}, {"10 each", true},
  };
  const std::string own = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    dos::MemoryFileSystem files;
    files.addDirectory("PAF");
    const std::string later = std::string("2026-12-23 17:07:00  C.TXT  RIN 1 to 6  lines stored ") + c.stored +
                              "  dropped at the limit 0 each  plain forms 0 each  left out 0 each  read as UTF-8  "
                              "skipped none  finished";
    files.setFile("PAF\\NOTEIN.LOG", own + later + "\r\n");
    const auto newer = journal::findImportLogLines(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT").newer;
    EXPECT_EQ(newer.has_value(), c.wrote) << newer.value_or("");
  }
}

// Imports of one text into one RIN begun within one second: the journal's
// number among them names its line, and one of them after it that wrote is
// a later import; a journal without the number takes the last of them.
TEST(LogReader, ImportsBegunAlikeAreToldApartByTheJournalsNumber) {
  const std::string first = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished";
  const std::string second = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished, its journal's end unsealed";
  const std::string undone = "2026-12-23 17:06:00  undo of the import of 2026-12-23 17:05:02  LETTER.TXT  RIN 4  the "
                             "database is as it was before it";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::uint64_t number;
    std::optional<std::string> own, newer;
    std::uint64_t alike;
  };
  const Case cases[] = {
      {"the first of two", {first, second}, 1, first, second, 2},
      {"the second of two", {first, second}, 2, second, std::nullopt, 2},
      {"the second, its line not written", {first}, 2, std::nullopt, std::nullopt, 1},
      {"unnumbered", {first, second}, 0, second, std::nullopt, 2},
      {"after an undo of them", {first, undone, second}, 1, second, std::nullopt, 1},
      {"after an undo, its line not written", {first, undone}, 1, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::MemoryFileSystem files;
    files.addDirectory("PAF");
    std::string log;
    for (const std::string& line : c.lines) log += line + "\r\n";
    files.setFile("PAF\\NOTEIN.LOG", log);
    const journal::ImportLogLines found =
        journal::findImportLogLines(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT", false, "RIN 4", c.number);
    EXPECT_EQ(found.own, c.own);
    EXPECT_EQ(found.newer, c.newer);
    EXPECT_EQ(found.alike, c.alike);
  }
}

}  // namespace

namespace {

// Read from its end only (as an import counts the imports begun alike before
// it), the log tells whether the part read holds them all: it does when a
// line of an import or undo begun earlier stands in it, or it is the whole.
TEST(LogReader, TheEndOfTheLogHoldsTheImportsBegunAlike) {
  const std::string earlier = "2026-12-23 17:04:59  B.TXT  RIN 2  lines stored 2  finished\r\n";
  const std::string alike = "2026-12-23 17:05:02  LETTER.TXT  RIN 4  lines stored 2  finished\r\n";
  const std::string log = earlier + earlier + alike + alike;
  struct Case {
    const char* name;
    std::string log;
    std::uint64_t tail;
    std::uint64_t alike;
    bool all;
  };
  const Case cases[] = {
      {"the whole log", log, 0, 2, true},
      {"a tail longer than the log", log, 10 * log.size(), 2, true},
      {"a tail holding an earlier line whole", log, 2 * alike.size() + earlier.size() + 5, 2, true},
      {"a tail cut inside the first of them", log, alike.size() + 5, 1, false},
      {"a tail of bytes without a line end", alike + std::string(500, 'x'), 400, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::MemoryFileSystem files;
    files.addDirectory("PAF");
    files.setFile("PAF\\NOTEIN.LOG", c.log);
    const journal::ImportLogLines found = journal::findImportLogLines(
        files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT", false, "RIN 4", 0, c.tail);
    EXPECT_EQ(found.alike, c.alike);
    EXPECT_EQ(found.allAlike, c.all);
  }
}

}  // namespace
