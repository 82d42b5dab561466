#include "append/note_chain.h"

#include <vector>

namespace append {

std::int32_t lastBlockOfChain(paf::NotesFile& notes, std::int32_t firstBlock, std::int64_t highestBlock,
                              const std::string& notesName) {
  std::vector<bool> visited(static_cast<std::size_t>(paf::kMaxBlock) + 1, false);
  std::int32_t block = firstBlock;
  while (true) {
    std::int32_t next = notes.readLink(block);  // fails for a block outside 1..32767
    if (block > highestBlock)
      throw dos::Failure(dos::FileOp::Check, notesName, "note block above highestBlock");
    auto index = static_cast<std::size_t>(block);
    if (visited[index]) throw dos::Failure(dos::FileOp::Check, notesName, "note chain comes back to a block");
    visited[index] = true;
    if (next == 0) return block;
    block = next;
  }
}

}  // namespace append
