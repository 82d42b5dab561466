#pragma once
// A test that runs the built program in a terminal, in a scratch folder of its
// own, with the database tools at hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "programs.h"
#include "pty_terminal.h"

namespace e2e {

constexpr const char* kContinuePrompt = "Press <C>ontinue, any other key aborts.";

// Starts `programs`' notein in `directory` with the rest of `launch` as given.
std::unique_ptr<PtyTerminal> startProgram(const Programs& programs, const std::string& directory, Launch launch);
// runTool for a command of one of the programs.
int runTool(const Command& command, const std::vector<std::string>& arguments, const std::string& directory,
            std::string* printed = nullptr, std::chrono::milliseconds limit = kWaitLimit);

// What notein printed and how it ended, run without a terminal.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Where a call's standard output goes: a file, or a pipe nobody reads any
// more (its reader gone, as `| head -1` leaves it).
enum class Output { File, ClosedPipe };

// notein (the programs under test: under wine, the Windows one), or
// `program` when given, with `arguments` in `directory`, in a session of its
// own (no controlling terminal), standard input from /dev/null, SIGPIPE as a
// shell leaves it; with an address space of `addressSpace` bytes when it is
// not 0. `outputs` sets apart the names of the files its standard output and
// error go to, for calls that run at once in one directory. A program ended
// by a signal has 128 and the signal's number as its status, as a shell says.
Ran runWithoutTerminal(const std::string& directory, const std::vector<std::string>& arguments,
                       const std::string& outputs = "", std::uint64_t addressSpace = 0, Output output = Output::File,
                       const Command* program = nullptr);

// "WHAT line 1" to "WHAT line COUNT", each ended by CR LF.
std::string linesOfText(int count, const std::string& what);
// What paf-notes prints for those lines given to a pad without notes.
std::string padOf(int count, const std::string& what);

class ProgramRun : public ::testing::Test {
 protected:
  ScratchDirectory folder;

  std::unique_ptr<PtyTerminal> start(int rows = console::kRows, int columns = console::kColumns,
                                     std::map<std::string, std::string> environment = {});
  // The program in this folder with the rest of `launch` as given.
  std::unique_ptr<PtyTerminal> start(Launch launch);
  // Starts the program and waits for the opening screen.
  std::unique_ptr<PtyTerminal> startAtOpening();

  // A file in the folder (directories made as needed).
  void writeFile(const std::string& name, const std::string& text);
  // Builds a database in the folder's `directory` with paf-make.
  void makeDatabase(const std::string& directory, const std::string& description);
  // paf-notes: the note pad of `rin` as printed, one line each.
  std::string notesOf(const std::string& directory, int rin);
  // paf-notes --check: its exit status, with what it printed in `report`.
  int checkNotes(const std::string& directory, std::string* report);

  // A copy of notein started in the scratch folder, or in a folder of it, at
  // its opening screen.
  std::unique_ptr<PtyTerminal> copyIn(const std::string& directory);
  // From the opening screen through the setup, naming the database and the
  // text by their full paths, to the candidate's Y (a RIN) or the
  // confirmation's Y ("all").
  void importInto(PtyTerminal& t, const std::string& text, const std::string& rin, const std::string& database = "PAF");
  // At "** FINISHED **": N, and the program ends with status 0.
  static void finishAndQuit(PtyTerminal& t);

  // The bytes of a file of the folder, or of where it is not, nothing.
  std::string bytesOf(const std::string& name);
  // Overwrites bytes of a file of the folder from `offset` on.
  void putBytes(const std::string& name, std::size_t offset, const std::string& bytes);
  // The four files of the database in `directory`, by name.
  std::map<std::string, std::string> databaseFiles(const std::string& directory);
};

}  // namespace e2e
