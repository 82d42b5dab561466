#pragma once
// The text tried on a note pad in memory, before anything is written: how
// many fresh blocks it takes and which bytes it adds after the pad's last
// character. Both depend on the pad only through how full its last block is,
// so one trial serves every pad that ends the same way.
#include <cstdint>
#include <map>
#include <string>

#include "paf/note_pad_check.h"
#include "session/session.h"

namespace append {

struct TextTrial {
  std::int64_t freshBlocks = 0;  // blocks taken past highestBlock
  std::string added;             // the stored bytes after the pad's last character, trailing 0x00 dropped
};

// Tries the session's text file on a pad ending as `pad` does (a new pad when
// it has no notes). Reads the text once; writes nothing.
TextTrial tryText(session::Session& s, const paf::PadEnd& pad);

// Trials by how full the last block is (-1: a new pad), each worked out once.
class TextTrials {
 public:
  explicit TextTrials(session::Session& s) : s_(s) {}
  const TextTrial& forPad(const paf::PadEnd& pad);

 private:
  session::Session& s_;
  std::map<std::int32_t, TextTrial> trials_;
};

}  // namespace append
