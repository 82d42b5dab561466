// The log reader on any bytes, fed in pieces of any size: it never fails,
// hands on only lines without a line end and no longer than the longest this
// program writes, and gives the same lines however the bytes are cut.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/memory_file_system.h"
#include "journal/import_log.h"
#include "journal/log_reader.h"

namespace {

std::vector<std::string> linesOf(std::string_view bytes, std::size_t piece) {
  std::vector<std::string> lines;
  journal::LogLineReader reader([&](std::string_view line) {
    if (line.size() > journal::kLongestLogLine || line.find_first_of("\r\n") != std::string_view::npos) {
      std::fprintf(stderr, "log finding: a line too long or with a line end in it\n");
      std::abort();
    }
    lines.emplace_back(line);
  });
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece));
  reader.finish();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (linesOf(bytes, piece) != linesOf(bytes, bytes.size() + 1)) {
    std::fprintf(stderr, "log finding: the lines depend on how the bytes are cut\n");
    std::abort();
  }
  dos::MemoryFileSystem files;
  files.addDirectory("PAF");
  files.setFile("PAF\\NOTEIN.LOG", std::string(bytes));
  journal::findLogLine(files, "PAF\\", "2026-12-23 17:05:02", "LETTER.TXT");
  return 0;
}
