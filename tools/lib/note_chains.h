#pragma once
// Reading note pads back from a database and checking the whole notes file:
// what a user runs to see what an import did, and what the tests use as an oracle.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dos/file_system.h"
#include "paf/notes_file.h"

namespace paftools {

struct ChainWalk {
  std::vector<std::int32_t> blocks;   // in chain order
  dos::Bytes text;                    // their text areas, 254 bytes each
  std::optional<std::string> fault;   // why the walk stopped before a 0 link
};

// Follows a chain from `first` while every link names a block in
// 1..highestBlock, within the file (up to `lastInFile`, the last block all of
// whose 256 bytes it holds), not seen before. `first` must be such a block.
ChainWalk walkChain(paf::NotesFile& notes, std::int32_t first, std::int32_t highestBlock,
                    std::int32_t lastInFile = paf::kMaxBlock);

struct NotePad {
  std::vector<std::string> lines;    // an empty line where a stored line begins with 0x01
  std::optional<std::string> fault;  // the chain or its start is damaged
};

// The note pad of one individual; no lines for one without notes. Fails with
// dos::Failure when a file cannot be read.
NotePad readNotePad(dos::FileSystem& files, const std::string& dir, std::int32_t rin);

// One line per fault of the notes file; empty when it is sound. Faults: a
// highestBlock below 0, a negative notesRef, a notesRef or link outside 1..highestBlock or past the
// end of the file, a chain that
// loops, a block in two chains, a text-area byte other than 0x00, 0x01 and
// 0x20-0xFF (control bytes 0x02-0x1F), a last line without its end byte, non-zero bytes after the end of
// the text. Blocks that no chain reaches are not looked at.
std::vector<std::string> checkNotes(dos::FileSystem& files, const std::string& dir);

}  // namespace paftools
