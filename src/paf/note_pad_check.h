#pragma once
// Checking note pads before anything is written: where each pad ends, and
// what damage would make an import lose text.
//
// Contract:
// - Nothing here writes. Reads go through the given record files only: the
//   first record of every block a chain passes, both records of its last
//   block, and one record of indiv2.dat per individual (the scan reads them
//   on through a buffer, many at a time).
// - A block "lies in the file" when all 256 bytes of it do: block b needs a
//   notes2.dat of at least 256 × (b + 1) bytes. A notesRef or nextBlock that
//   names any other block above 0 is a link past the end.
// - A pad's damage, in the order it is found along its chain: a negative link
//   (or notesRef), a link past the end of notes2.dat, a link back to a block
//   of the same chain (a loop), a link into a block that another pad's chain
//   holds (a shared block; only the scan of every pad can see it). The walk
//   stops at the first damage.
// - The header undercounts when a chain holds a block above highestBlock:
//   that block would be handed out again as a fresh one. Blocks named only by
//   a damaged link are not held.
// - scanNotePads makes one pass: every individual record once and every block
//   of every chain once, whatever the damage.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dos/file_system.h"
#include "paf/notes_file.h"

namespace paf {

enum class PadDamage {
  None,
  NegativeLink,  // a notesRef or nextBlock below 0
  PastEnd,       // a notesRef or nextBlock naming a block past the end of notes2.dat
  Loop,          // the chain comes back to a block it has already passed
  SharedBlock,   // the chain runs into a block of another pad's chain
};

// One individual's note pad as it stands.
struct PadEnd {
  std::int32_t firstBlock = 0;   // notesRef; 0 for an individual without notes
  std::int32_t lastBlock = 0;    // the block whose nextBlock is 0; 0 without notes or when damaged
  std::int32_t blockCount = 0;   // blocks the chain holds (up to the damage)
  std::int32_t highestHeld = 0;  // the highest block the chain holds
  // Text bytes in use in the last block, 0-254: up to and including its last
  // byte that is not 0x00.
  std::int32_t lastBlockUsed = 0;
  PadDamage damage = PadDamage::None;
  std::int32_t damagedBlock = 0;  // the block whose nextBlock is damaged; 0 for the notesRef itself
  std::int32_t badLink = 0;       // the damaged link's value
  std::int64_t sharedWithRin = 0; // SharedBlock: the other individual (the first found)

  bool hasNotes() const { return firstBlock != 0; }
  bool damaged() const { return damage != PadDamage::None; }
};

// Whole 256-byte blocks in a notes2.dat of this length, header block included.
std::int64_t blocksInFile(std::uint64_t notesLength);

// One pad's chain from `notesRef`; a shared block cannot be seen here.
PadEnd checkNotePad(NotesFile& notes, std::int16_t notesRef, std::uint64_t notesLength);

struct NotePadScan {
  std::int32_t highestBlock = 0;   // the header's count
  std::int32_t highestHeld = 0;    // the highest block any chain holds
  std::int64_t lastRin = 0;        // the individuals scanned: RIN 1 to lastRin
  // The pads of the individuals with a notesRef, in RIN order; every other
  // individual of RIN 1 to lastRin has none. Only these are kept, so that an
  // indiv2.dat of millions of records without notes (a damaged or sparse
  // file) costs the scan no memory.
  std::vector<std::pair<std::int64_t, PadEnd>> withNotes;
  std::int64_t damagedPads = 0;

  // No chain holds a block at all: nothing to undercount, whatever the header says.
  bool headerUndercounts() const { return highestHeld > 0 && highestHeld > highestBlock; }
  // RIN 1 to lastRin; any other fails with std::out_of_range.
  const PadEnd& pad(std::int64_t rin) const;
};

// What a caller wants to see of each chain's end while the scan passes it, so
// that nothing walks a chain again: `visit` gets each pad as its walk ends,
// with up to `lastBlocks` of the blocks it holds, in chain order, ending with
// its last block (fewer when the chain is shorter). A pad marked shared later
// in the scan was visited before it was known to be damaged.
struct ChainEnds {
  std::size_t lastBlocks = 0;
  std::function<void(std::int64_t rin, const PadEnd& pad, std::span<const std::int32_t> lastBlocks)> visit;
};

// Every individual with a whole record in indiv2.dat (RIN 1 to length / 92 − 1),
// in RIN order. When two chains share a block, both pads are marked shared.
NotePadScan scanNotePads(dos::RecordFile& indiv, NotesFile& notes, const ChainEnds& ends = {});

// RINs whose chain names a block past the end of notes2.dat: a database in
// that state would hand the block out again as a fresh one.
std::vector<std::int64_t> rinsLinkingPastEnd(const NotePadScan& scan);

}  // namespace paf
