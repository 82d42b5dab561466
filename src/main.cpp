// notein: adds the lines of a text file to the notes of individuals in a PAF
// database. It takes no arguments; everything comes from its screens.
#include "console/native_console.h"
#include "dos/native_file_system.h"
#include "program/program.h"

int main() {
  return console::runOnConsole([](console::Console& screen) {
    auto files = dos::nativeFileSystem();
    return program::runProgram(screen, *files);
  });
}
