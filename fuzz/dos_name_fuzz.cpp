// DOS names of any bytes: splitting never fails; a name that can name a file
// folds to one text for every spelling, and names the same file in memory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/dos_name.h"
#include "dos/memory_file_system.h"

namespace {
[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "name finding: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  dos::DosName split = dos::splitDosName(name);
  std::string folded = dos::foldedDosName(name);
  if (folded.find('\\') != std::string::npos) finding("a folded name kept a backslash");
  if (!split.problem.empty()) return 0;
  if (dos::foldedDosName(dos::dosUpper(name)) != folded) finding("case changes the folded name");
  for (const std::string& part : split.parts)
    if (part.empty()) finding("an empty part");
  dos::MemoryFileSystem files;
  try {
    files.setFile(name, std::string_view("x"));
    auto file = files.openRecords(dos::dosUpper(name), 1, dos::Access::Read);
    if (file->read(1) != dos::Bytes{'x'}) finding("another spelling opened another file");
  } catch (const dos::Failure&) {
    finding("a name without a problem could not be used");
  }
  return 0;
}
