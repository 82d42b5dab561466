// notein: adds the lines of a text file to the notes of individuals in a PAF
// database. Without arguments everything comes from its screens; the command
// line offers --help, --version, --undo DIR and --import DIR ... (see
// program/command_line.h).
#include <iostream>

#include "console/native_command_line.h"
#include "console/native_console.h"
#include "dos/last_catch.h"
#include "dos/native_file_system.h"
#include "program/command_line.h"
#include "program/program.h"

int main(int argc, char** argv) {
  console::printLettersOnConsole();
  // The console is given back before the last catch tells what stopped it.
  return dos::withLastCatch("notein", std::cerr, [&] {
    const auto args = console::nativeArguments(argc, argv, "notein", std::cerr);
    if (!args) return 2;
    auto files = dos::nativeFileSystem();
    const program::Answering answering{&std::cin, console::terminalToAskOn()};
    if (auto status = program::runCommandLine(*args, *files, std::cout, std::cerr, answering))
      return *status;
    return console::runOnConsole([&files](console::Console& screen) { return program::runProgram(screen, *files); });
  });
}
