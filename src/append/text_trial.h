#pragma once
// The text tried on a note pad in memory, before anything is written: how
// many fresh blocks it takes and which bytes it adds after the pad's last
// character. Both depend on the pad only through how full its last block is,
// so one trial serves every pad that ends the same way.
#include <cstdint>
#include <map>
#include <string>

#include "text/text_lines.h"
#include "paf/note_pad_check.h"
#include "session/session.h"

namespace append {

struct TextTrial {
  std::int64_t freshBlocks = 0;  // blocks taken past highestBlock
  std::string added;             // the stored bytes after the pad's last character, trailing 0x00 dropped
  bool limitReached = false;     // its lines, with the pieces of those cut, run past the line limit
};

// Tries the text on a pad ending as `pad` does (a new pad when it has no
// notes); writes nothing.
TextTrial tryText(const text::ImportText& text, const paf::PadEnd& pad, session::LongLines longLines);

// Trials by how full the last block is (-1: a new pad), each worked out once.
class TextTrials {
 public:
  TextTrials(const text::ImportText& text, session::LongLines longLines) : text_(text), longLines_(longLines) {}
  const TextTrial& forPad(const paf::PadEnd& pad);

 private:
  const text::ImportText& text_;
  session::LongLines longLines_;
  std::map<std::int32_t, TextTrial> trials_;
};

}  // namespace append
