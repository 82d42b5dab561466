// The database tools as built, run as programs beside the unit tests.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// One blank after "note" separates it from the text; further blanks belong to the note, and a bare
// "note" is an empty line.
constexpr const char* kFamily = R"(individual 1 Smith / John
  note Farmer.
  note
  note   indented, and a blank at the end 
)";

struct ToolRun {
  int status;
  std::string out;
};

}  // namespace

TEST(Tools, TheProgramsAsBuilt) {
  // The tools are looked for in the folder of the running test program, whatever the current
  // directory is.
  fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  if (!fs::exists(bin / "paf-make") || !fs::exists(bin / "paf-notes")) GTEST_SKIP() << "tools not built";
  ScratchFolder dir("paf-tools");
  std::string description = dir.put("family.txt", kFamily);
  std::string out = (dir.root() / "out.txt").string();
  // Both output streams go into one file that each run overwrites, so an unexpected error message
  // would also break the text comparison. A program that did not exit normally gives -1.
  auto run = [&](const std::string& command) {
    int status = std::system((command + " >" + out + " 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  };
  std::string root = dir.root().string();
  // Must run first: it fills the folder that the paf-notes calls below read.
  EXPECT_EQ(run((bin / "paf-make").string() + " " + description + " " + root).status, 0);
  ToolRun notes = run((bin / "paf-notes").string() + " " + root + " 1");
  EXPECT_EQ(notes.status, 0);
  EXPECT_EQ(notes.out, "Farmer.\n\n  indented, and a blank at the end \n");
  EXPECT_EQ(run((bin / "paf-notes").string() + " --check " + root).status, 0);
  EXPECT_EQ(run((bin / "paf-notes").string() + " --check " + root + "/none").status, 2);
}
