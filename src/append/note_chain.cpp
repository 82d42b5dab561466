/*
 * Walks a pad's links until a link of 0, marking blocks as it goes so that a looping chain cannot
 * run forever.
 */
#include "append/note_chain.h"

#include <vector>

namespace append {

ChainEnd followChain(paf::NotesFile& notes, std::int32_t firstBlock, const std::string& notesName) {
  // Indexed by block number itself, so place 0 stays unused.
  std::vector<bool> visited(static_cast<std::size_t>(paf::kMaxBlock) + 1, false);
  ChainEnd end;
  std::int32_t block = firstBlock;
  while (true) {
    std::int32_t next = notes.readLink(block);  // fails for a block outside 1..32767
    auto index = static_cast<std::size_t>(block);
    if (visited[index]) throw dos::Failure(dos::FileOp::Check, notesName, "note chain comes back to a block");
    visited[index] = true;
    // The last block need not be the highest: 5, 9, 7 ends at 7 with 9 highest.
    if (block > end.highestBlock) end.highestBlock = block;
    if (next == 0) {
      end.lastBlock = block;
      return end;
    }
    block = next;
  }
}

}  // namespace append
