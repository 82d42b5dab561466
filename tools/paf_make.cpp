// paf-make DESCRIPTION DIR: builds a PAF database (indiv2.dat, name2.dat,
// marr2.dat, notes2.dat) in the existing directory DIR from a plain-text
// description. The description, one item a line ("#" starts a comment):
//
//   individual 1 Smith / John / Henry    the next RIN; surname / given name / second given name
//     sex M                              M, F or any single character (default M)
//     born 12 Mar 1850                   [bef|abt|aft] [day] [month] year[/second year]
//     christened abt 1850                or "bytes 7C 70 96 00", the packed date itself
//     married 3                          the individual's own marriage, when not the one
//                                        a marriage line gives
//     parents 2                          the marriage of the parents
//     note Dear John,                    a line of the note pad ("note" alone: an empty line)
//     blocks 4 6                         the pad's note blocks, in chain order
//   marriage 1 husband 1 wife 2          the next marriage
//   damage notesref 3 -1                 raw overrides for damaged databases; also
//                                        nextblock BLOCK VALUE, highestrin TEXT,
//                                        highestblock TEXT, orphan
//
// The full rules are in tools/lib/database_description.h.
#include <iostream>

#include "console/native_command_line.h"
#include "dos/last_catch.h"
#include "dos/native_file_system.h"
#include "tool_commands.h"

int main(int argc, char** argv) {
  console::printLettersOnConsole();
  return dos::withLastCatch("paf-make", std::cerr, [&] {
    const auto args = console::nativeArguments(argc, argv, "paf-make", std::cerr);
    if (!args) return 2;
    auto files = dos::nativeFileSystem();
    return paftools::runPafMake(*args, *files, std::cout, std::cerr);
  });
}
