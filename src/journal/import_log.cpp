#include "journal/import_log.h"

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
         "  plain forms " + number(entry.plainForms) + each + "  skipped " + skippedText(entry.skipped) + "  " +
         entry.ending;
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
  LogLineReader reader([&](std::string_view line) {
    if (isImportLine(line, stamp, textFile)) found = std::string(line);
  });
  std::string buffer(std::size_t{1} << 20, '\0');
  while (std::size_t got = log->readBytes(buffer.data(), buffer.size())) reader.feed({buffer.data(), got});
  reader.finish();
  log->close();
  return found;
}

bool isImportLine(std::string_view line, const std::string& stamp, const std::string& textFile) {
  const std::string prefix = stamp + "  " + textFile + "  ";
  return !stamp.empty() && line.substr(0, prefix.size()) == prefix;
}

}  // namespace append
