#include "journal/import_log.h"

#include <algorithm>
#include <cstring>

#include "journal/log_reader.h"

#include "console/screen.h"

namespace append {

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

}  // namespace

std::string logLine(const LogEntry& entry) {
  std::string each = entry.eachRin ? " each" : "";
  return entry.stamp + "  " + entry.textFile + "  " + rinsText(entry) + "  lines stored " +
         number(entry.linesStored) + each + "  dropped at the limit " + number(entry.linesDropped) + each +
         "  plain forms " + number(entry.plainForms) + each + "  left out " + number(entry.leftOut) + each +
         (entry.readAs.empty() ? "" : "  read as " + entry.readAs) + "  skipped " + skippedText(entry.skipped) +
         "  " + (entry.longLines.empty() ? "" : "long lines " + entry.longLines + "  ") + entry.ending;
}

void appendLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& line) {
  files.appendFile(dataDir + kLogFileName, line + "\r\n");
}

std::optional<std::string> findLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp,
                                       const std::string& textFile) {
  const std::string name = dataDir + kLogFileName;
  if (stamp.empty() || !files.probeLength(name, dos::Access::Read)) return std::nullopt;
  auto log = files.openText(name);
  std::optional<std::string> found;
  // An undo's line naming the import takes back the line before it: two
  // imports of one text begun within one second share their date and time,
  // and only the one after the undo is the journal's.
  const std::string undone = std::string(kUndoLogMark) + stamp + "  " + textFile + "  ";
  LogLineReader reader([&](std::string_view line) {
    if (isImportLine(line, stamp, textFile))
      found = std::string(line);
    else if (!stamp.empty() && line.find(undone) != std::string_view::npos)
      found.reset();
  });
  // Pieces of up to 1 MB: a log of any length goes through in few reads.
  const std::uint64_t length = log->length();
  std::string buffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(length, 1, std::uint64_t{1} << 20)), '\0');
  while (std::size_t got = log->readBytes(buffer.data(), buffer.size())) reader.feed({buffer.data(), got});
  reader.finish();
  log->close();
  return found;
}

bool saysJournalSealed(std::string_view line) {
  const std::string_view mark = kUnsealedLogMark;
  return line.size() < mark.size() || line.substr(line.size() - mark.size()) != mark;
}

bool isImportLine(std::string_view line, const std::string& stamp, const std::string& textFile) {
  const std::string prefix = stamp + "  " + textFile + "  ";
  return !stamp.empty() && line.substr(0, prefix.size()) == prefix;
}

}  // namespace append
