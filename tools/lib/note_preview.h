#pragma once
// paf-notes --preview: what a text file would become in the note pad of an
// individual without notes, found by running the program's own import on a
// database of one such individual held in memory; nothing is written to disk.
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace paftools {

// The note pad's lines after the import of `textFile` (read through `files`),
// as paf-notes DIR RIN prints them. Fails with dos::Failure as the import
// does, for a file that cannot be read or is no text.
std::vector<std::string> previewNoteLines(dos::FileSystem& files, const std::string& textFile);

}  // namespace paftools
