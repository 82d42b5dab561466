// notein: adds the lines of a text file to the notes of individuals in a PAF
// database. It takes no arguments; everything comes from its screens.
#include "console/terminal_console.h"
#include "dos/posix_file_system.h"
#include "program/program.h"

int main() {
  return console::runInTerminal([](console::Console& screen) {
    dos::PosixFileSystem files;
    return program::runProgram(screen, files);
  });
}
