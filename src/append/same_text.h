#pragma once
// Whether a note pad already ends with exactly the lines a text would add,
// whatever it held before they came: a pad that had text, one that had an
// empty block, or one this program made for an individual without notes.
// The lines are compared as stored lines (start byte, characters, end byte),
// not as bytes after the pad's old end, so that where an earlier import began
// does not matter.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "paf/note_pad_check.h"
#include "paf/notes_file.h"

namespace append {

// The stored lines a text adds, from the start byte of its first line, as a
// trial of it (text_trial.h) gives them after a pad's last character:
// `added` of a pad with notes begins with the end byte put back there.
std::string_view storedLinesOf(std::string_view added, bool padHasNotes);

// The pad ends with `lines` (storedLinesOf), which begin a line of it.
// `lastBlocks` are the last blocks of its chain as a scan passed them (chain
// order, its last block last); when they are too few for the comparison and
// the chain holds more, the chain is walked for the rest.
bool padEndsWithLines(paf::NotesFile& notes, const paf::PadEnd& pad, std::span<const std::int32_t> lastBlocks,
                      std::string_view lines);

// How many last blocks a chain must keep for lines of this length.
std::size_t blocksForLines(std::size_t length);

}  // namespace append
