// paf-notes DIR RIN: prints the note pad of one individual as text lines, an
// empty line where a stored line begins with 0x01, nothing for an individual
// without notes.
// paf-notes --check DIR: checks every note chain of the database; exits 0 when
// the notes file is sound, 1 with one line per fault otherwise.
// paf-notes --preview [--wrap] TEXTFILE [DIR RIN]: the lines TEXTFILE would
// add to the note pad of an individual without notes, or to that of RIN in
// DIR, with its long lines wrapped as W at the survey does with --wrap,
// through the program's own import; nothing is written.
#include <iostream>

#include "console/native_command_line.h"
#include "dos/last_catch.h"
#include "dos/native_file_system.h"
#include "tool_commands.h"

int main(int argc, char** argv) {
  console::printLettersOnConsole();
  return dos::withLastCatch("paf-notes", std::cerr, [&] {
    const auto args = console::nativeArguments(argc, argv, "paf-notes", std::cerr);
    if (!args) return 2;
    auto files = dos::nativeFileSystem();
    return paftools::runPafNotes(*args, *files, std::cout, std::cerr);
  });
}
