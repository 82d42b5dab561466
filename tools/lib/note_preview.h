#pragma once
// paf-notes --preview: what a text file would add to a note pad, that of an
// individual without notes or that of one RIN of a database. The text goes
// through the import's own reading, cleaning, cutting, line limit and packing
// (append/text_trial.h) into note blocks held in memory; nothing is written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/file_system.h"
#include "session/session.h"

namespace paftools {

// The pad the text would go to: RIN `rin` of the database in `dir` (ending in
// a separator).
struct PreviewPad {
  std::string dir;
  std::int32_t rin = 0;
};

// The lines the import of `textFile` adds to the pad, as paf-notes DIR RIN
// prints them: the empty line before the new text, then its lines and the
// pieces of its cut lines. Fails with dos::Failure as the import does, for a
// file that cannot be read or is no text, for a text the import refuses as
// not stored faithfully, and for a RIN that is not in the
// database or whose note pad is damaged.
std::vector<std::string> previewNoteLines(dos::FileSystem& files, const std::string& textFile,
                                          const std::optional<PreviewPad>& pad = std::nullopt,
                                          session::LongLines longLines = session::LongLines::Kept);

}  // namespace paftools
