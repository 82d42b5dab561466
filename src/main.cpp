// notein: adds the lines of a text file to the notes of individuals in a PAF
// database. Without arguments everything comes from its screens; the command
// line offers --help, --version and --undo DIR.
#include <iostream>

#include "console/terminal_console.h"
#include "dos/posix_file_system.h"
#include "session/command_line.h"
#include "session/steps.h"

int main(int argc, char** argv) {
  dos::PosixFileSystem files;
  if (auto status = session::runCommandLine({argv + 1, argv + argc}, files, std::cout, std::cerr)) return *status;
  return console::runInTerminal([&files](console::Console& screen) { return session::runProgram(screen, files); });
}
