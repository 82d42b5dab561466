#pragma once
// Packs stored lines into the 128-byte records of a note pad: the end of the
// existing text, the lines one after another, full records written as they
// fill, fresh blocks linked in order, and the closing of the chain.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_reader.h"
#include "paf/notes_file.h"
#include "session/session.h"

namespace append {

class NotePacker {
 public:
  // `freshBlock` is the first block past the header's highestBlock.
  NotePacker(paf::NotesFile& notes, std::int64_t freshBlock, std::string notesName,
             session::LongLines longLines = session::LongLines::Kept);

  // The two starting states. A new note pad begins in the fresh block; an
  // existing one continues after the last character of its last block.
  void startNewPad();
  void continueAfter(std::int32_t lastBlock);

  // An empty text line: the next stored line follows an empty line.
  void markEmptyLine() { nextStartByte_ = kAfterEmptyLine; }
  // Stores the rest of a line as one stored line. A rest that would not fit
  // beside the pending bytes is cut at its last blank among its first 80
  // characters (the blank is not stored; one in the first place, which would
  // leave nothing before it, does not count), or at its 80th character when
  // it has no blank there; true then, and what is left is the next piece, to be
  // stored by the next call as a line of its own. Wrapped, every rest of more
  // than 80 characters is cut so, whether it fits or not, except that a first
  // word of 80 characters or more is kept whole up to its end where it fits.
  bool storePiece(text::LineSource& line);
  // End of input: the last record, highestBlock, the zeroed second record and
  // the final link 0.
  void finish();

  std::int64_t currentBlock() const { return current_; }

 private:
  enum class Half { First, Second };
  static constexpr std::uint8_t kLineFollows = 0x00;
  static constexpr std::uint8_t kAfterEmptyLine = 0x01;

  // How much of `head` (the rest of a line, up to one more than `room`) the
  // next stored line takes, and how many blanks after it are dropped.
  struct Cut {
    std::size_t kept;
    std::size_t dropped;
  };
  Cut cutOf(std::string_view head, std::size_t room) const;
  // Appends one stored line.
  void storeOne(std::string_view line);
  void writeFullRecord();
  // Fails for a block number that nextBlock or notesRef cannot hold.
  void checkBlockNumber(std::int64_t block) const;
  std::int64_t currentRecord() const;

  paf::NotesFile& notes_;
  std::int64_t fresh_;
  std::int64_t firstFresh_;  // the first fresh block of this import, for the block-limit message
  std::string notesName_;
  std::int64_t current_ = 0;
  Half nextHalf_ = Half::First;
  bool linkToFresh_ = false;
  std::string pending_;
  dos::Bytes record_;  // the record being written
  std::uint8_t nextStartByte_ = kAfterEmptyLine;
  session::LongLines longLines_;
};

}  // namespace append
