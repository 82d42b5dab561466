/*
 * Compares a pad's end with a text's stored lines by reading blocks from the last one backwards,
 * so that the first block that differs ends the work. The text is brought into comparable form by
 * storedLinesOf, and blocksForLines tells how many last blocks to keep for it. Only when the
 * blocks handed in are too few is the chain walked from its first block.
 */
#include "append/same_text.h"

#include <algorithm>
#include <vector>

namespace append {

namespace {

constexpr std::size_t kTextArea = 254;

void dropTrailingZeros(std::string& bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
}

// The block count bounds the walk, so links that run in a circle cannot keep it going.
std::vector<std::int32_t> wholeChain(paf::NotesFile& notes, const paf::PadEnd& pad) {
  std::vector<std::int32_t> chain;
  for (std::int32_t block = pad.firstBlock; block != 0 && static_cast<std::int32_t>(chain.size()) < pad.blockCount;
       block = notes.readLink(block))
    chain.push_back(block);
  return chain;
}

bool agreeAtEnd(const std::string& tail, std::string_view lines) {
  std::size_t n = std::min(tail.size(), lines.size());
  return std::string_view(tail).substr(tail.size() - n) == lines.substr(lines.size() - n);
}

}  // namespace

std::string_view storedLinesOf(std::string_view added, bool padHasNotes) {
  if (padHasNotes && !added.empty() && added.front() == '\0') added.remove_prefix(1);
  return added;
}

// The last block may hold next to nothing, so the ones before it must suffice alone: 300 bytes
// need 301 with the byte before them, and 301 / 254 + 2 gives 3 blocks, two of them full with 508.
std::size_t blocksForLines(std::size_t length) { return (length + 1) / kTextArea + 2; }

bool padEndsWithLines(paf::NotesFile& notes, const paf::PadEnd& pad, std::span<const std::int32_t> lastBlocks,
                      std::string_view lines) {
  if (!pad.hasNotes() || pad.damaged() || lines.empty()) return false;
  // The byte before the lines must be seen too: the end byte of a line, or
  // nothing at all when they are the whole pad.
  const std::size_t wanted = lines.size() + 1;
  std::vector<std::int32_t> chain(lastBlocks.begin(), lastBlocks.end());
  const bool partOfChain = static_cast<std::int32_t>(chain.size()) < pad.blockCount;
  const std::size_t inLast = static_cast<std::size_t>(pad.lastBlockUsed);
  const std::size_t reach = chain.empty() ? 0 : inLast + (chain.size() - 1) * kTextArea;
  if (partOfChain && reach < wanted) chain = wholeChain(notes, pad);
  std::string tail;  // the end of the pad's text, trailing 0x00 dropped
  std::size_t read = 0;
  for (auto block = chain.rbegin(); block != chain.rend() && tail.size() < wanted; ++block, ++read) {
    dos::Bytes area = notes.readBlock(*block).text;
    tail.insert(tail.begin(), area.begin(), area.end());
    // Blocks of zeros alone vanish here; once the tail ends in a character, nothing more is
    // dropped and the end bytes inside the text stay.
    dropTrailingZeros(tail);
    if (!agreeAtEnd(tail, lines)) return false;
  }
  if (tail.size() < lines.size()) return false;
  const std::size_t start = tail.size() - lines.size();
  // Without an end byte just before them, the lines would match the latter part of a longer line.
  if (start > 0) return tail[start - 1] == '\0';
  return read == chain.size() && static_cast<std::int32_t>(chain.size()) == pad.blockCount;  // the whole pad
}

}  // namespace append
