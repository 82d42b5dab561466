#pragma once
// A test that runs the built program in a terminal, in a scratch folder of its
// own, with the database tools at hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "programs.h"
#include "pty_terminal.h"

namespace e2e {

constexpr const char* kContinuePrompt = "Press <C>ontinue, any other key aborts.";

// Starts `programs`' notein in `directory` with the rest of `launch` as given.
std::unique_ptr<PtyTerminal> startProgram(const Programs& programs, const std::string& directory, Launch launch);
// runTool for a command of one of the programs.
int runTool(const Command& command, const std::vector<std::string>& arguments, const std::string& directory,
            std::string* printed = nullptr);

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
  // From the opening screen through the setup, naming the database and the
  // text by their full paths, to the candidate's Y (one RIN) or the
  // confirmation's Y (`rin` "all").
  void importInto(PtyTerminal& t, const std::string& text, const std::string& rin,
                  const std::string& database = "PAF");
  // From the finish screen's question: N, and the program ends with 0.
  static void finishAndQuit(PtyTerminal& t);
  // The bytes of a file in the folder ("" when there is none).
  std::string bytesOf(const std::string& name);
  // The four files of the database in `directory`, by name.
  std::map<std::string, std::string> databaseFiles(const std::string& directory);
};

}  // namespace e2e
