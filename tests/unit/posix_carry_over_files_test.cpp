// The carry-over on real files and under injected failures: REPEAT.$$$ never
// outlives the carry-over, and a link of that name is replaced, not followed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/virtual_console.h"
#include "dos/fault_file_system.h"
#include "dos/memory_file_system.h"
#include "dos/posix_file_system.h"
#include "session/repeat_file.h"
#include "fault_loop.h"
#include "scratch_folder.h"
#include "session/steps.h"

namespace fs = std::filesystem;
using session::kRepeatFile;
using session::Step;

namespace {

session::SessionSettings someSession() {
  session::SessionSettings v;
  v.indivFile = "PAF\\indiv2.dat";
  v.dataDir = "PAF\\";
  v.textFile = "NOTES.TXT";
  v.textName = "NOTES.TXT";
  v.currentRin = 7;
  v.lastRin = 9;
  return v;
}

TEST(CarryOverOnDisk, ALinkNamedRepeatIsReplacedAndItsTargetLeftAlone) {
  std::string pattern = (fs::temp_directory_path() / "carry-over-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  std::ofstream(root / "OUTSIDE.TXT", std::ios::binary) << "keep me";
  fs::create_symlink(root / "OUTSIDE.TXT", root / kRepeatFile);

  console::VirtualConsole screen;
  dos::PosixFileSystem files(root.string());
  session::Session s(screen, files);
  s.settings = someSession();
  s.settings.importMode = "A";
  EXPECT_EQ(session::CarryOver(s), Step::Append);
  EXPECT_EQ(s.settings.currentRin, 7);

  std::ifstream in(root / "OUTSIDE.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  // Kept for the run's next carry-over as a file of its own; gone at its end.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / kRepeatFile)));
  session::releaseRepeatFile(s.files, s.repeatFileKept);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / kRepeatFile)));
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// Whichever operation of the carry-over fails, the failure reaches the caller
// and no REPEAT.$$$ is left behind.
TEST(CarryOverUnderFailures, EveryFailingOperationLeavesNoRepeatFile) {
  std::uint64_t operations = 0;
  {
    console::VirtualConsole screen;
    dos::MemoryFileSystem memory;
    dos::FaultFileSystem files(memory);
    session::Session s(screen, files);
    s.settings = someSession();
    session::CarryOver(s);
    operations = files.operationCount();
  }
  ASSERT_GE(operations, 4u);  // create, open, read, remove at the least
  FaultLoop loop = FaultLoop::toTheEnd("failing once", 1, operations);
  for (std::uint64_t k = 1; k <= operations + 1; ++k) {
    console::VirtualConsole screen;
    dos::MemoryFileSystem memory;
    dos::FaultFileSystem files(memory);
    files.failOnce(k);
    session::Session s(screen, files);
    s.settings = someSession();
    SCOPED_TRACE(k);
    if (k <= operations) {
      EXPECT_THROW(session::CarryOver(s), dos::Failure);
    } else {
      EXPECT_NO_THROW(session::CarryOver(s));
    }
    loop.ran(k, files.injectedFailures() > 0);
    EXPECT_FALSE(memory.exists(kRepeatFile));
    EXPECT_EQ(memory.openCount(), 0u);
  }
}

}  // namespace
