// The REPEAT.$$$ reader on any line: it fails only as a read of the file, and
// what it reads is written and read back the same.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "session/repeat_file.h"

namespace {

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameCarried(const session::SessionSettings& a, const session::SessionSettings& b) {
  return a.indivFile == b.indivFile && a.notesFile == b.notesFile && a.textFile == b.textFile &&
         a.nameFile == b.nameFile && a.marrFile == b.marrFile && a.dataDir == b.dataDir &&
         sameNumber(a.currentRin, b.currentRin) && sameNumber(a.lastRin, b.lastRin) && a.importMode == b.importMode &&
         sameNumber(a.noteLineCount, b.noteLineCount) && a.textName == b.textName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  session::SessionSettings read;
  try {
    session::readRepeatRecord(line, read);
  } catch (const dos::Failure&) {
    return 0;  // not a record: the carry-over's read fails, routed as such
  }
  std::string record = session::repeatRecord(read);
  session::SessionSettings again;
  session::readRepeatRecord(std::string_view(record).substr(0, record.size() - 2), again);
  if (!sameCarried(read, again)) {
    std::fprintf(stderr, "repeat finding: a record does not read back the same\n");
    std::abort();
  }
  return 0;
}
