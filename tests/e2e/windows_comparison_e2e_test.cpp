// The Windows programs under wine against the native ones: the same session on
// the demo's sample database, run by each in a folder of its own, must show
// the same screens (every cell's text and brightness; the cursor aside) at
// every point where the program waits for a key, and leave the same bytes in
// the database files. Runs when NOTEIN_E2E_WINDOWS names the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo_session.h"
#include "program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a run leaves to compare: the screen at each wait, the database files.
struct Outcome {
  std::vector<std::string> screens;
  std::map<std::string, std::string> files;
  int status = -1;
};

Outcome runSession(const Programs& programs) {
  ScratchDirectory folder;
  makeDemoFolder(folder);

  DemoRun run = runDemoSession(programs, folder, Launch{});
  Outcome outcome{run.screens, {}, run.status};
  for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"})
    outcome.files[name] = fileBytes(folder.file(std::string("PAF/") + name));
  return outcome;
}

TEST(WindowsAgainstNative, SameScreensAndSameDatabaseBytes) {
  std::optional<Programs> windows = windowsPrograms();
  if (!windows) GTEST_SKIP() << "NOTEIN_E2E_WINDOWS names no Windows build";
  Outcome native = runSession(nativePrograms());
  Outcome onWindows = runSession(*windows);
  EXPECT_EQ(native.status, 0);
  EXPECT_EQ(onWindows.status, 0);
  ASSERT_EQ(native.screens.size(), kDemoSession.size() + 1);
  ASSERT_EQ(onWindows.screens.size(), native.screens.size());
  for (std::size_t i = 0; i < native.screens.size(); ++i) EXPECT_EQ(onWindows.screens[i], native.screens[i]) << "screen " << i;
  for (const auto& [name, bytes] : native.files) {
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(onWindows.files[name] == bytes) << name << " differs";
  }
  EXPECT_NE(native.files["notes2.dat"].find("Seen in the 1881 census."), std::string::npos);
}

}  // namespace
}  // namespace e2e
