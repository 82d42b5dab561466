#pragma once
// The database tools as functions: the programs paf-make and paf-notes are
// these with the real file system and the standard streams, and the tests run
// them as they are.
#include <ostream>
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace paftools {

// paf-make DESCRIPTION DIR: builds the database that the description file
// describes (see database_description.h) in the existing directory DIR.
// 0 on success; 2, with a message on `err`, for a wrong call, a mistake in the
// description or a file that cannot be read or written.
// paf-make --version: the version on `out`; --help: how to call it.
int runPafMake(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err);

// paf-notes DIR RIN: prints the note pad of RIN as text lines (an empty line
// where a stored line begins with 0x01; nothing for an individual without
// notes); 0, or 1 with the fault on `err` when its chain is damaged.
// paf-notes --check DIR: prints one line per fault of the notes file; 0 when
// it is sound, 1 otherwise. 2 for a wrong call or a file that cannot be read.
// paf-notes --preview TEXTFILE: prints the lines TEXTFILE would give in the
// note pad of an individual without notes, as paf-notes DIR RIN prints them;
// 0, or 2 for a file that cannot be read or is no text.
// paf-notes --version: the version; --help: how to call it.
int runPafNotes(const std::vector<std::string>& args, dos::FileSystem& files, std::ostream& out, std::ostream& err);

}  // namespace paftools
