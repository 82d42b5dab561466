#pragma once
// Following an individual's chain of note blocks to its last block.
#include <cstdint>
#include <string>

#include "paf/notes_file.h"

namespace append {

struct ChainEnd {
  std::int32_t lastBlock = 0;     // the block whose nextBlock is 0
  std::int32_t highestBlock = 0;  // the highest block number in the chain
};

// Follows the chain from `firstBlock`, reading one record per block. Fails,
// before anything is written, for a link outside 1..32767 and for a chain that
// comes back to a block already visited.
ChainEnd followChain(paf::NotesFile& notes, std::int32_t firstBlock, const std::string& notesName);

}  // namespace append
