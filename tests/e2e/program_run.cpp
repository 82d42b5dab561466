#include "program_run.h"

#include <filesystem>
#include <fstream>

namespace e2e {

std::unique_ptr<PtyTerminal> ProgramRun::start(int rows, int columns, std::map<std::string, std::string> environment) {
  Launch launch;
  launch.rows = rows;
  launch.columns = columns;
  launch.environment = std::move(environment);
  return start(std::move(launch));
}

std::unique_ptr<PtyTerminal> ProgramRun::start(Launch launch) {
  launch.program = NOTEIN_BINARY;
  launch.directory = folder.path();
  return std::make_unique<PtyTerminal>(launch);
}

std::unique_ptr<PtyTerminal> ProgramRun::startAtOpening() {
  auto t = start();
  EXPECT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
  return t;
}

void ProgramRun::writeFile(const std::string& name, const std::string& text) {
  std::filesystem::path path = folder.file(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << name;
}

void ProgramRun::makeDatabase(const std::string& directory, const std::string& description) {
  writeFile("description.txt", description);
  std::filesystem::create_directories(folder.file(directory));
  std::string printed;
  int status = runTool(PAF_MAKE_BINARY, {folder.file("description.txt"), folder.file(directory)}, folder.path(),
                       &printed);
  ASSERT_EQ(status, 0) << printed;
  std::filesystem::remove(folder.file("description.txt"));
}

std::string ProgramRun::notesOf(const std::string& directory, int rin) {
  std::string printed;
  int status = runTool(PAF_NOTES_BINARY, {folder.file(directory), std::to_string(rin)}, folder.path(), &printed);
  EXPECT_EQ(status, 0) << printed;
  return printed;
}

int ProgramRun::checkNotes(const std::string& directory, std::string* report) {
  return runTool(PAF_NOTES_BINARY, {"--check", folder.file(directory)}, folder.path(), report);
}

}  // namespace e2e
