/*
 * Runs the program under test and its database tools for the end-to-end tests, either in an
 * emulated terminal or with its output sent to files. A fixture test typically builds a database,
 * writes a text file, starts the program, drives it by keys and screen waits, then inspects the
 * files left in its scratch folder. Commands default to those of programsUnderTest(), so native
 * and Windows builds go through the same helpers, and captured text is reduced to LF line ends for
 * both.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace e2e {

namespace {
// No screen writes to row 25, so that the program runs in a terminal of 24
// rows: every terminal of the tests is checked as it is let go.
const bool kLastRowChecked = [] {
  // The terminal's destructor calls this after stopping the program and before freeing the
  // emulator, so dump() can still read the screen.
  PtyTerminal::onRelease = [](const PtyTerminal& t) {
    if (!t.lastRowAllowed()) {
      EXPECT_FALSE(t.lastRowWritten()) << "row 25 was written" << t.dump();
    }
  };
  return true;
}();
}  // namespace

namespace {
std::string contentsOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

Ran runWithoutTerminal(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& outputs, std::uint64_t addressSpace, Output output,
                       const Command* program) {
  std::string outName = directory + "/.out" + outputs, errName = directory + "/.err" + outputs;
  int closedPipe[2] = {-1, -1};
  // The read end is closed before the fork, so the child inherits no reader and its first write to
  // the pipe raises SIGPIPE.
  if (output == Output::ClosedPipe && pipe(closedPipe) == 0) close(closedPipe[0]);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    // An ignored signal stays ignored across exec, so the default has to be restored here.
    signal(SIGPIPE, SIG_DFL);
    if (addressSpace != 0) {
      rlimit limit{static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
      setrlimit(RLIMIT_AS, &limit);
    }
    // The files are opened before chdir, so a relative `directory` is resolved only once.
    int in = open("/dev/null", O_RDONLY);
    int out = output == Output::ClosedPipe ? closedPipe[1] : open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Status 126 means the directory could not be entered and 127 that exec failed. _exit keeps
    // the forked copy from running the test process's exit handlers or flushing its buffers.
    if (chdir(directory.c_str()) != 0) _exit(126);
    // argv points into these strings, so `command` must live until execv.
    const Command command = withArguments(program ? *program : programsUnderTest().notein, arguments);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv.front(), argv.data());
    _exit(127);
  }
  if (closedPipe[1] >= 0) close(closedPipe[1]);
  int status = 0;
  waitpid(child, &status, 0);
  Ran ran;
  // A normal exit keeps its own status; death by SIGKILL (9) gives 128 + 9 = 137.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child has been waited for, so its output is complete. With a closed pipe no output file
  // was made, and `out` is empty.
  ran.out = contentsOf(outName);
  ran.err = contentsOf(errName);
  // A Windows program ends its printed lines with CR LF.
  if (programsUnderTest().underWine)
    for (std::string* printed : {&ran.out, &ran.err})
      for (std::size_t at; (at = printed->find("\r\n")) != std::string::npos;) printed->erase(at, 1);
  std::filesystem::remove(outName);
  std::filesystem::remove(errName);
  return ran;
}

std::unique_ptr<PtyTerminal> startProgram(const Programs& programs, const std::string& directory, Launch launch) {
  launch.program = programs.notein.front();
  // The command's own arguments must precede the test's: under wine the script is the program, and
  // the build folder and .exe path come first. A native command has one element, so nothing is
  // inserted.
  launch.arguments.insert(launch.arguments.begin(), programs.notein.begin() + 1, programs.notein.end());
  launch.directory = directory;
  if (programs.underWine) {
    // Wine's console draws through the terminal in the locale's character set.
    launch.environment.try_emplace("LANG", "C.UTF-8");
    // These two are static: they stay set for later terminals of the test process too.
    CellLook::defaultIsNormal = true;
    PtyTerminal::settlesAfterWaits = true;
  }
  return std::make_unique<PtyTerminal>(launch);
}

int runTool(const Command& command, const std::vector<std::string>& arguments, const std::string& directory,
            std::string* printed, std::chrono::milliseconds limit) {
  Command full = withArguments(Command(command.begin() + 1, command.end()), arguments);
  // The first argument is a string here, not a Command, so this calls the overload that forks and
  // captures both output streams. That one returns -1 for a tool ended by a signal, including one
  // killed at the limit.
  int status = runTool(command.front(), full, directory, printed, limit);
  // A Windows program ends its printed lines with CR LF.
  if (printed && command.front() == WINE_SCRIPT)
    for (std::size_t at; (at = printed->find("\r\n")) != std::string::npos;) printed->erase(at, 1);
  return status;
}

std::string linesOfText(int count, const std::string& what) {
  std::string text;
  for (int line = 1; line <= count; ++line) text += what + " line " + std::to_string(line) + "\r\n";
  return text;
}

std::string padOf(int count, const std::string& what) {
  std::string pad = "\n";
  for (int line = 1; line <= count; ++line) pad += what + " line " + std::to_string(line) + "\n";
  return pad;
}

std::unique_ptr<PtyTerminal> ProgramRun::start(int rows, int columns, std::map<std::string, std::string> environment) {
  Launch launch;
  launch.rows = rows;
  launch.columns = columns;
  launch.environment = std::move(environment);
  return start(std::move(launch));
}

std::unique_ptr<PtyTerminal> ProgramRun::start(Launch launch) {
  return startProgram(programsUnderTest(), folder.path(), std::move(launch));
}

std::unique_ptr<PtyTerminal> ProgramRun::startAtOpening() {
  auto t = start();
  // EXPECT is used because ASSERT cannot return from a function with a result; the caller gets the
  // terminal even when the wait failed.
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

// Uses description.txt in the scratch folder as a temporary, so a test's own file of that name
// would be overwritten and removed.
void ProgramRun::makeDatabase(const std::string& directory, const std::string& description) {
  writeFile("description.txt", description);
  std::filesystem::create_directories(folder.file(directory));
  std::string printed;
  int status = runTool(programsUnderTest().pafMake, {folder.file("description.txt"), folder.file(directory)},
                       folder.path(), &printed);
  ASSERT_EQ(status, 0) << printed;
  std::filesystem::remove(folder.file("description.txt"));
}

std::string ProgramRun::notesOf(const std::string& directory, int rin) {
  std::string printed;
  int status = runTool(programsUnderTest().pafNotes, {folder.file(directory), std::to_string(rin)}, folder.path(), &printed);
  EXPECT_EQ(status, 0) << printed;
  return printed;
}

int ProgramRun::checkNotes(const std::string& directory, std::string* report) {
  return runTool(programsUnderTest().pafNotes, {"--check", folder.file(directory)}, folder.path(), report);
}

std::unique_ptr<PtyTerminal> ProgramRun::copyIn(const std::string& directory) {
  auto t = startProgram(programsUnderTest(), directory.empty() ? folder.path() : folder.file(directory), Launch{});
  EXPECT_TRUE(t->waitForText(23, 15, kContinuePrompt)) << t->dump();
  return t;
}

void ProgramRun::importInto(PtyTerminal& t, const std::string& text, const std::string& rin,
                            const std::string& database) {
  // The keys go out in one burst: C for the opening prompt, then the database folder, the text's
  // folder and its name, each ended by Return, and one more Return. The terminal must already be
  // at the opening screen.
  t.send("C" + folder.file(database) + "/\r" + folder.path() + "/\r" + text + "\r\r");
  ASSERT_TRUE(t.waitForText(10, 14, "Import text to a <S>pecific rin or to <A>ll rins ?")) << t.dump();
  if (rin == "all") {
    t.send("A");
    ASSERT_TRUE(t.waitForText(4, 18, "You have just request to add " + text)) << t.dump();
    t.send("Y");
  } else {
    t.send("S" + rin + "\r");
    ASSERT_TRUE(t.waitForText(10, 16, "Is this the individual you want [Y/N] ? ")) << t.dump();
    t.send("Y");
  }
}

void ProgramRun::finishAndQuit(PtyTerminal& t) {
  // This wait goes on as long as the program keeps producing output, so a long import does not
  // fail it merely by taking time.
  ASSERT_TRUE(t.waitForTextAfterWork(8, 20, "Would you like to add another file [Y/N] ? ")) << t.dump();
  t.send("N");
  std::optional<Ending> end = t.waitForExit();
  ASSERT_TRUE(end && end->exited() && end->status == 0) << t.dump();
}

std::string ProgramRun::bytesOf(const std::string& name) {
  std::ifstream in(folder.file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ProgramRun::putBytes(const std::string& name, std::size_t offset, const std::string& bytes) {
  // Opening for both reading and writing keeps the other bytes; a missing file is not created, and
  // the assertion fails. Two bytes at offset 4 replace bytes 4 and 5.
  std::fstream file(folder.file(name), std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << name;
}

// A missing file appears as an empty string, so the map has the same four keys whatever the
// directory holds.
std::map<std::string, std::string> ProgramRun::databaseFiles(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat", "notes2.dat"})
    files[name] = bytesOf(directory + "/" + name);
  return files;
}

}  // namespace e2e
