#pragma once
// paf-notes --preview: what a text file would become in the note pad of an
// individual without notes. The text goes through the import's own reading,
// cleaning, cutting, line limit and packing (append/text_import.h) into note
// blocks held in memory; nothing is written to disk.
#include <string>
#include <vector>

#include "dos/file_system.h"

namespace paftools {

// The note pad's lines after the import of `textFile`, as paf-notes DIR RIN
// prints them. Fails with dos::Failure as the import does, for a file that
// cannot be read or is no text.
std::vector<std::string> previewNoteLines(dos::FileSystem& files, const std::string& textFile);

}  // namespace paftools
