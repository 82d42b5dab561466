#include "journal/import_log.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "journal/log_reader.h"

#include "console/cp437.h"
#include "console/screen.h"

namespace journal {

namespace {

std::string number(double value) { return console::plainNumberText(value); }

std::string rinsText(const LogEntry& entry) {
  if (entry.firstRin == entry.lastRin) return "RIN " + number(entry.firstRin);
  return "RIN " + number(entry.firstRin) + " to " + number(entry.lastRin);
}

std::string skippedText(const std::vector<double>& skipped) {
  if (skipped.empty()) return "none";
  std::string text;
  for (double rin : skipped) text += (text.empty() ? "RIN " : ", ") + number(rin);
  return text;
}

// "40", or "38 to 40" when the pads of an all-individuals run differ.
std::string countText(const LogEntry& entry, double fewest, double most) {
  return entry.eachRin && fewest < most ? number(fewest) + " to " + number(most) : number(most);
}

}  // namespace

std::string logLine(const LogEntry& entry) {
  std::string each = entry.eachRin ? " each" : "";
  return entry.stamp + "  " + entry.textFile + "  " + rinsText(entry) + "  lines stored " +
         countText(entry, entry.fewestStored, entry.linesStored) + each + "  dropped at the limit " +
         countText(entry, entry.fewestDropped, entry.linesDropped) + each +
         "  plain forms " + number(entry.plainForms) + each + "  left out " + number(entry.leftOut) + each +
         (entry.readAs.empty() ? "" : "  read as " + entry.readAs) + "  skipped " + skippedText(entry.skipped) +
         "  " + (entry.longLines.empty() ? "" : "long lines " + entry.longLines + "  ") + entry.ending;
}

namespace {

// Where the log ends: nowhere yet (no log, or an empty one), after a line
// end (or the byte-order mark alone), or inside a line torn by a crash or a
// full disk, which the next line then starts with a line end of its own, not
// glued to the torn one.
enum class LogEnd { None, AtLineStart, InsideALine };

LogEnd logEnd(dos::FileSystem& files, const std::string& name) {
  try {
    const std::optional<std::uint64_t> length = files.probeLength(name, dos::Access::Read);
    if (!length || *length == 0) return LogEnd::None;
    auto log = files.openRecords(name, 1, dos::Access::Read);
    const dos::Bytes last = log->read(static_cast<std::int64_t>(*length));
    std::string start;
    if (*length == kUtf8Mark.size())
      for (std::int64_t at = 1; at <= static_cast<std::int64_t>(*length); ++at)
        for (std::uint8_t byte : log->read(at)) start += static_cast<char>(byte);
    log->close();
    if (start == kUtf8Mark) return LogEnd::AtLineStart;
    return last.empty() || last[0] != '\n' ? LogEnd::InsideALine : LogEnd::AtLineStart;
  } catch (const dos::Failure&) {
    return LogEnd::AtLineStart;  // the append says what is wrong with the log
  }
}

}  // namespace

void appendLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& line,
                   std::string_view newLogStart) {
  const std::string name = dataDir + kLogFileName;
  const LogEnd end = logEnd(files, name);
  const std::string_view before = end == LogEnd::None ? newLogStart : end == LogEnd::InsideALine ? "\r\n" : "";
  files.appendFile(name, std::string(before) + console::cp437::mixedToUtf8(line) + "\r\n");
}

namespace {

// Whether the lines stored of a log line ("40", "40 each", "0 to 2 each":
// the fewest and the most at the pads of an all-individuals run) say that
// some pad got lines.
bool storedSome(std::string_view stored) {
  stored = stored.substr(0, stored.find("  "));
  if (const std::size_t to = stored.find(" to "); to != std::string_view::npos) stored.remove_prefix(to + 4);
  stored = stored.substr(0, stored.find(' '));
  return !stored.empty() && stored != "0";
}

// Whether `line` tells of an import that finished having stored lines: one
// that wrote and so left a journal of its own (an undo's line is not one).
bool isFinishedWritingImport(std::string_view line) {
  constexpr std::size_t kStamp = 19;  // "2026-12-23 17:05:02"
  if (line.size() <= kStamp || line.substr(kStamp, std::strlen(kUndoLogMark)) == kUndoLogMark) return false;
  const std::string_view stored = "  lines stored ";
  const std::size_t at = line.find(stored);
  if (at == std::string_view::npos || !storedSome(line.substr(at + stored.size()))) return false;
  std::string_view ending = line;
  const std::string_view unsealed = kUnsealedLogMark;
  if (ending.size() >= unsealed.size() && ending.substr(ending.size() - unsealed.size()) == unsealed)
    ending.remove_suffix(unsealed.size());
  const std::string_view finished = "  finished";
  return ending.size() >= finished.size() && ending.substr(ending.size() - finished.size()) == finished;
}

// How the line of the import of `textFile` begun at `stamp` begins, in the
// UTF-8 the lines are read in. A name cut short may end inside a letter's
// bytes: its last letters above ASCII are left out of the comparison.
std::string lineStart(const std::string& stamp, std::string_view textFile, bool nameCut) {
  if (nameCut)
    while (!textFile.empty() && static_cast<unsigned char>(textFile.back()) >= 0x80) textFile.remove_suffix(1);
  return console::cp437::mixedToUtf8(stamp + "  " + std::string(textFile) + (nameCut ? "" : "  "));
}

// Whether `line` tells of an import that ended before it wrote anything: it
// left no journal, so a journal of the same date, time and text is not its.
bool endedBeforeItsFirstWrite(std::string_view line) {
  for (std::string_view ending : {"  refused before its first write", "  quit before its first write",
                                  "  not added: "})
    if (line.find(ending) != std::string_view::npos) return true;
  return false;
}

// Hands every line of the log in `dataDir` to `onLine`, or with `tail` only
// those in its last `tail` bytes (the first of them, cut, passed over);
// nothing when there is no log. Whether the lines began at the log's start.
bool readLogLines(dos::FileSystem& files, const std::string& dataDir,
                  const std::function<void(std::string_view)>& onLine, std::uint64_t tail = 0) {
  const std::string name = dataDir + kLogFileName;
  const std::optional<std::uint64_t> length = files.probeLength(name, dos::Access::Read);
  if (!length) return true;
  LogLineReader reader(onLine);
  if (tail && *length > tail) {
    auto log = files.openRecords(name, 1, dos::Access::Read);
    const dos::Bytes bytes =
        log->readRun(static_cast<std::int64_t>(*length - tail + 1), static_cast<std::size_t>(tail));
    log->close();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) reader.feed(text.substr(end));
    reader.finish();
    return false;
  }
  auto log = files.openText(name);
  // Pieces of up to 1 MB: a log of any length goes through in few reads.
  std::string buffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(*length, 1, std::uint64_t{1} << 20)), '\0');
  while (std::size_t got = log->readBytes(buffer.data(), buffer.size())) reader.feed({buffer.data(), got});
  reader.finish();
  log->close();
  return true;
}

// Whether `line` is an import's or an undo's that began before `stamp`.
bool begunBefore(std::string_view line, std::string_view stamp) {
  constexpr std::size_t kStamp = 19;  // "2026-12-23 17:05:02"
  return stamp.size() == kStamp && line.size() > kStamp + 2 && line.substr(kStamp, 2) == "  " && line[4] == '-' &&
         line[13] == ':' && line.substr(0, kStamp) < stamp;
}

}  // namespace

std::optional<std::string> lastImportThatWrote(dos::FileSystem& files, const std::string& dataDir) {
  std::optional<std::string> last;
  readLogLines(files, dataDir, [&](std::string_view line) {
    constexpr std::size_t kStamp = 19;  // "2026-12-23 17:05:02"
    if (line.size() <= kStamp || line.substr(kStamp, 2) != "  ") return;  // blank, torn or foreign
    const bool undo = line.substr(kStamp, std::strlen(kUndoLogMark)) == kUndoLogMark;
    const std::size_t stored = line.find("  lines stored ");
    if (!undo && stored == std::string_view::npos) return;
    last.reset();
    if (!undo && !endedBeforeItsFirstWrite(line) && storedSome(line.substr(stored + 15))) last = std::string(line);
  });
  return last;
}

ImportLogLines findImportLogLines(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                                  const std::string& textFile, bool nameCut, std::string_view rins,
                                  std::uint64_t sameStartNumber, std::uint64_t tail) {
  if (stamp.empty()) return {};
  ImportLogLines found;
  const std::string ownStart = lineStart(stamp, textFile, nameCut);
  // A run that stopped logs the RINs it reached: only its first is sure.
  const std::string firstRin(rins.substr(0, rins.find(" to ")));
  const auto isOwn = [&](std::string_view line) {
    if (line.substr(0, ownStart.size()) != ownStart) return false;
    const std::string_view after = line.substr(ownStart.size());
    return firstRin.empty() || (after.substr(0, firstRin.size()) == firstRin && after.size() > firstRin.size() &&
                                after[firstRin.size()] == ' ');
  };
  // An undo's line naming the import takes back the line before it: two
  // imports of one text begun within one second share their date and time,
  // and only the one after the undo is the journal's.
  const std::string undone = kUndoLogMark + ownStart + (rins.empty() ? "" : std::string(rins) + "  ");
  bool earlierSeen = false;
  const bool fromStart = readLogLines(files, dataDir, [&](std::string_view line) {
    earlierSeen = earlierSeen || begunBefore(line, stamp);
    const bool alike = isOwn(line) && !endedBeforeItsFirstWrite(line);
    if (alike) ++found.alike;
    if (alike && (sameStartNumber == 0 || found.alike == sameStartNumber)) {
      found.own = std::string(line);
      found.newer.reset();
    } else if (alike) {
      if (found.own && isFinishedWritingImport(line)) found.newer = std::string(line);  // begun alike after it
    } else if (!stamp.empty() && line.find(undone) != std::string_view::npos) {
      found = {};
    } else if (found.own && isFinishedWritingImport(line)) {
      found.newer = std::string(line);
    } else if (found.newer && line.find(kUndoLogMark + found.newer->substr(0, found.newer->find("  lines stored "))) !=
                                  std::string_view::npos) {
      found.newer.reset();  // taken back: the database is as that import found it
    }
  }, tail);
  // Lines are added as runs end, one run at a time, so those of the imports
  // begun at `stamp` all follow any line of one begun before.
  found.allAlike = fromStart || earlierSeen;
  return found;
}

ImportLogLines findStartLogLines(dos::FileSystem& files, const std::string& dataDir, const StartRecord& start,
                                 std::uint64_t tail) {
  // A text's name too long for the start record leaves only its beginning
  // there, and may leave its RINs cut short.
  const std::size_t rins = start.what.rfind("  RIN ");
  const bool whole = start.stamp.size() + 1 + start.what.size() < kJournalDataLength;
  return findImportLogLines(files, dataDir, start.stamp, start.what.substr(0, rins), rins == std::string::npos,
                            whole && rins != std::string::npos ? std::string_view(start.what).substr(rins + 2)
                                                               : std::string_view(),
                            start.sameStartNumber, tail);
}

std::optional<std::string> findLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                                       const std::string& textFile) {
  return findImportLogLines(files, dataDir, stamp, textFile).own;
}

bool saysJournalSealed(std::string_view line) {
  const std::string_view mark = kUnsealedLogMark;
  return line.size() < mark.size() || line.substr(line.size() - mark.size()) != mark;
}

}  // namespace journal
