#pragma once
// Following an individual's chain of note blocks to its last block.
#include <cstdint>
#include <string>

#include "paf/notes_file.h"

namespace append {

// The block whose nextBlock is 0, reached from `firstBlock`. Reads one record
// per block. Fails, before anything is written, for a link outside 1..32767,
// for a block above `highestBlock` (a block the header does not count as used
// would be handed out again as a fresh block) and for a chain that comes back
// to a block already visited.
std::int32_t lastBlockOfChain(paf::NotesFile& notes, std::int32_t firstBlock, std::int64_t highestBlock,
                              const std::string& notesName);

}  // namespace append
