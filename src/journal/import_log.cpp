#include "journal/import_log.h"

#include <cstring>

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

std::optional<std::string> findLogLine(dos::FileSystem& files, const std::string& dataDir, const std::string& stamp) {
  const std::string name = dataDir + kLogFileName;
  if (!files.probeLength(name, dos::Access::Read)) return std::nullopt;
  auto log = files.openText(name);
  std::optional<std::string> found;
  while (!log->atEnd()) {
    std::string line = log->readLine();
    bool undo = line.compare(stamp.size(), std::strlen(kUndoLogMark), kUndoLogMark) == 0;
    if (!stamp.empty() && line.rfind(stamp, 0) == 0 && !undo) found = line;
  }
  log->close();
  return found;
}

}  // namespace append
