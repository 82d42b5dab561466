#include "paf/note_pad_check.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "dos/record_files.h"
#include "paf/individual_file.h"

namespace paf {

namespace {

constexpr std::uint64_t kBlockLength = 2 * kNotesRecordLength;
// The individual records are read on through a buffer, about 94 KB at a time.
constexpr std::size_t kScanRecordsPerRead = 1024;

// Which individual's chain holds each block; 0 for none. The scan of every
// pad marks them all in a table; one pad's walk keeps only its own blocks,
// so that a run does not clear a table for each individual.
class BlockOwners {
 public:
  static BlockOwners forEveryPad() {
    BlockOwners owners;
    owners.table_.assign(static_cast<std::size_t>(kMaxBlock) + 1, 0);
    return owners;
  }
  static BlockOwners forOnePad() { return {}; }

  std::int64_t operator[](std::int32_t block) const {
    if (!table_.empty()) return table_[static_cast<std::size_t>(block)];
    auto held = own_.find(block);
    return held == own_.end() ? 0 : held->second;
  }
  void own(std::int32_t block, std::int64_t rin) {
    if (!table_.empty()) table_[static_cast<std::size_t>(block)] = rin;
    else own_[block] = rin;
  }

 private:
  std::vector<std::int64_t> table_;
  std::unordered_map<std::int32_t, std::int64_t> own_;
};

// The damage of a link to `block` from a chain of `rin`, if any.
PadDamage linkDamage(std::int32_t block, std::int64_t fileBlocks, const BlockOwners& owners, std::int64_t rin) {
  if (block < 0) return PadDamage::NegativeLink;
  if (block >= fileBlocks) return PadDamage::PastEnd;
  std::int64_t owner = owners[block];
  if (owner == rin) return PadDamage::Loop;
  if (owner != 0) return PadDamage::SharedBlock;
  return PadDamage::None;
}

// Bytes of `record` from `from` up to and including its last byte that is not 0x00.
std::int32_t usedBytes(const dos::Bytes& record, std::size_t from) {
  auto last = std::find_if(record.rbegin(), record.rend() - static_cast<std::ptrdiff_t>(from),
                           [](std::uint8_t b) { return b != 0; });
  return static_cast<std::int32_t>(record.rend() - last) - static_cast<std::int32_t>(from);
}

// The text bytes in use in a last block whose first record is `first`.
std::int32_t usedTextBytes(NotesFile& notes, std::int32_t block, const dos::Bytes& first) {
  std::int32_t inSecond = usedBytes(notes.readRecord(NotesFile::firstRecordOf(block) + 1), 0);
  if (inSecond > 0) return static_cast<std::int32_t>(kNotesRecordLength) - 2 + inSecond;
  return usedBytes(first, 2);
}

// The last few blocks a walk passed, kept in a ring and given out in chain order.
class RecentBlocks {
 public:
  explicit RecentBlocks(std::size_t size) : ring_(size) {}
  void clear() { passed_ = 0; }
  void pass(std::int32_t block) {
    if (!ring_.empty()) ring_[passed_ % ring_.size()] = block;
    passed_ += 1;
  }
  std::span<const std::int32_t> inOrder() {
    std::size_t kept = std::min(passed_, ring_.size());
    ordered_.clear();
    for (std::size_t i = passed_ - kept; i < passed_; ++i) ordered_.push_back(ring_[i % ring_.size()]);
    return ordered_;
  }

 private:
  std::vector<std::int32_t> ring_, ordered_;
  std::size_t passed_ = 0;
};

// Walks the chain of `rin` from `notesRef`, marking the blocks it holds.
PadEnd walkPad(NotesFile& notes, std::int64_t rin, std::int16_t notesRef, std::int64_t fileBlocks,
               BlockOwners& owners, RecentBlocks* recent = nullptr) {
  PadEnd pad;
  pad.firstBlock = notesRef;
  if (notesRef == 0) return pad;
  std::int32_t from = 0;  // the block whose link is followed; 0 for the notesRef
  std::int32_t block = notesRef;
  while (true) {
    pad.damage = linkDamage(block, fileBlocks, owners, rin);
    if (pad.damaged()) {
      pad.damagedBlock = from;
      pad.badLink = block;
      if (pad.damage == PadDamage::SharedBlock) pad.sharedWithRin = owners[block];
      return pad;
    }
    owners.own(block, rin);
    if (recent) recent->pass(block);
    pad.blockCount += 1;
    pad.highestHeld = std::max(pad.highestHeld, block);
    dos::Bytes first = notes.readRecord(NotesFile::firstRecordOf(block));
    std::int32_t next = readInt16(first, 0);
    if (next == 0) {
      pad.lastBlock = block;
      pad.lastBlockUsed = usedTextBytes(notes, block, first);
      return pad;
    }
    from = block;
    block = next;
  }
}

// The pad of `rin` among the pads with notes (held in RIN order), if it has one.
template <class Pads>
auto heldPad(Pads& pads, std::int64_t rin) -> decltype(&pads.front().second) {
  auto found = std::lower_bound(pads.begin(), pads.end(), rin,
                                [](const auto& held, std::int64_t r) { return held.first < r; });
  return found != pads.end() && found->first == rin ? &found->second : nullptr;
}

}  // namespace

std::int64_t blocksInFile(std::uint64_t notesLength) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(notesLength / kBlockLength, kMaxBlock + 1));
}

PadEnd checkNotePad(NotesFile& notes, std::int16_t notesRef, std::uint64_t notesLength) {
  BlockOwners owners = BlockOwners::forOnePad();
  return walkPad(notes, 1, notesRef, blocksInFile(notesLength), owners);
}

NotePadScan scanNotePads(dos::RecordFile& indiv, NotesFile& notes, const ChainEnds& ends) {
  NotePadScan scan;
  scan.highestBlock = notes.readHighestBlock();
  std::int64_t fileBlocks = blocksInFile(notes.records().length());
  scan.lastRin = static_cast<std::int64_t>(indiv.length() / kIndividualRecordLength) - 1;
  if (scan.lastRin < 0) scan.lastRin = 0;
  BlockOwners owners = BlockOwners::forEveryPad();
  dos::SequentialRecords records(indiv, kScanRecordsPerRead);
  RecentBlocks recent(ends.visit ? ends.lastBlocks : 0);
  for (std::int64_t rin = 1; rin <= scan.lastRin; ++rin) {
    std::int16_t notesRef = readInt16(records.at(rin + 1, scan.lastRin + 1) + kNotesRefOffset);
    if (notesRef == 0) {
      if (ends.visit) ends.visit(rin, PadEnd{}, {});
      continue;
    }
    recent.clear();
    scan.withNotes.emplace_back(rin, walkPad(notes, rin, notesRef, fileBlocks, owners, &recent));
    PadEnd& pad = scan.withNotes.back().second;
    if (ends.visit) ends.visit(rin, pad, recent.inOrder());
    scan.highestHeld = std::max(scan.highestHeld, pad.highestHeld);
    // The pad it runs into is damaged as much: a write to either changes both.
    if (pad.damage == PadDamage::SharedBlock) {
      // sharedWithRin owns a block, so it has notes and was scanned before.
      PadEnd& other = *heldPad(scan.withNotes, pad.sharedWithRin);
      if (!other.damaged()) {
        other.damage = PadDamage::SharedBlock;
        other.sharedWithRin = rin;
        other.badLink = pad.badLink;
      }
    }
  }
  for (const auto& [rin, pad] : scan.withNotes) scan.damagedPads += pad.damaged() ? 1 : 0;
  return scan;
}

const PadEnd& NotePadScan::pad(std::int64_t rin) const {
  static const PadEnd kNoNotes;
  if (rin < 1 || rin > lastRin) throw std::out_of_range("RIN " + std::to_string(rin) + " outside the scan");
  const PadEnd* held = heldPad(withNotes, rin);
  return held ? *held : kNoNotes;
}

std::vector<std::int64_t> rinsLinkingPastEnd(const NotePadScan& scan) {
  std::vector<std::int64_t> rins;
  for (const auto& [rin, pad] : scan.withNotes)
    if (pad.damage == PadDamage::PastEnd) rins.push_back(rin);
  return rins;
}

}  // namespace paf
