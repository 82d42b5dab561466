#pragma once
// NOTEIN.LOG beside the database: one line of text per import, added at its
// end, saying what went where. The lines are UTF-8; the log is read in that
// form, whatever form its lines were written in (log_reader.h), and so are
// the lines found here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_system.h"
#include "journal/journal_records.h"

namespace journal {

inline constexpr const char* kLogFileName = "NOTEIN.LOG";

struct LogEntry {
  std::string stamp;     // the date and time the import started
  std::string textFile;  // as typed
  double firstRin = 0, lastRin = 0;  // one RIN when they are equal
  bool eachRin = false;  // an all-individuals run: the counts are for each RIN
  double linesStored = 0, linesDropped = 0, plainForms = 0, leftOut = 0;
  // Of an all-individuals run whose pads stored different numbers of lines
  // (long lines cut where each pad had no room): the fewest, below
  // linesStored and linesDropped (then the most); else the same.
  double fewestStored = 0, fewestDropped = 0;
  std::string readAs;    // the character set, ", plain ASCII only" when so chosen; empty: no text was read
  std::vector<double> skipped;
  std::string longLines;  // "kept" or "wrapped" when the text had lines over 80 characters; else empty
  std::string ending;    // "finished", or how it stopped
};

// "2026-12-23 17:05:02  C:\TEXT\LETTER.TXT  RIN 25  lines stored 40  dropped
// at the limit 0  plain forms 0  left out 0  read as UTF-8  skipped none
// finished", on one line; a text with long lines says how they were stored
// before the ending ("long lines wrapped  finished").
std::string logLine(const LogEntry& entry);

// What a new NOTEIN.LOG begins with: on Windows the UTF-8 byte-order mark,
// so that Notepad reads the letters right; elsewhere nothing, as UTF-8 text
// files there go.
#ifdef _WIN32
inline constexpr std::string_view kNewLogStart = "\xEF\xBB\xBF";
#else
inline constexpr std::string_view kNewLogStart = "";
#endif

// Adds one line (CR LF) at the end of NOTEIN.LOG in `dataDir`, in UTF-8
// (names typed in code page 437 as their letters), making the log when there
// is none, with `newLogStart` first. A log kept in code page 437 before goes
// on with lines in UTF-8: its old lines stay as they are.
void appendLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& line,
                   std::string_view newLogStart = kNewLogStart);

// What an undo's line says after its date and time.
inline constexpr const char* kUndoLogMark = "  undo of the import of ";

// Ends the log line of a run whose journal could not take the seal of the
// run's end: the undo may then take the journal's sealed batches as all of it.
inline constexpr const char* kUnsealedLogMark = ", its journal's end unsealed";

// Whether the log line of an import says that the import came to its end
// with its journal sealed. A journal without that seal beside such a line has
// lost its end (cut, or a part of it copied).
bool saysJournalSealed(std::string_view line);

// The last line of the log for the import of `textFile` that began at
// `stamp`, if any (an undo's line is not one). Any line the log holds is read
// safely (log_reader.h).
std::optional<std::string> findLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                                       const std::string& textFile);
// That line, and the line of a later import that finished having stored
// lines, which left a journal of its own: a journal of the earlier one
// beside it is stale.
struct ImportLogLines {
  std::optional<std::string> own, newer;
  // The lines of imports begun alike (the same date and time, text and first
  // RIN) that may have written, since the last undo's line naming them.
  std::uint64_t alike = 0;
  // Whether `alike` counts them all: the log was read from its start, or the
  // part read holds a line of an import or undo begun before them.
  bool allAlike = true;
  std::string unreadable;  // why the log could not be read, in words; empty when it could
};
// `nameCut`: `textFile` is only the beginning of the name, as a journal's
// start record keeps a name too long for it. `rins`, when given, the RINs
// the journal's start names ("RIN 3", "RIN 1 to 5000"): the import's line
// names the same first RIN, so that two imports of one text begun within
// one second into other RINs are told apart. `sameStartNumber`, when known
// (not 0), which of the imports begun alike the journal's is: its line is
// that one of theirs, and a later one of them that wrote is a newer import.
// Unknown, the last of them is taken for the journal's. `tail`, when not 0:
// only the lines in the log's last `tail` bytes are read.
ImportLogLines findImportLogLines(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                                  const std::string& textFile, bool nameCut = false, std::string_view rins = {},
                                  std::uint64_t sameStartNumber = 0, std::uint64_t tail = 0);
// The log's last line of an import or an undo, when it is of an import that
// stored lines (it wrote, and left a journal); nothing otherwise, and when
// there is no such line.
std::optional<std::string> lastImportThatWrote(dos::FileSystem& files, const std::string& dataDir);

// The lines of the import a journal's start names, as its record keeps it.
ImportLogLines findStartLogLines(dos::FileSystem& files, const std::string& dataDir, const StartRecord& start,
                                 std::uint64_t tail = 0);

}  // namespace journal
