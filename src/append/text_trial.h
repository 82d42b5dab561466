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
#include "text/text_reading.h"

namespace append {

struct TextTrial {
  std::int64_t freshBlocks = 0;  // blocks taken past highestBlock
  std::string added;             // the stored bytes after the pad's last character, trailing 0x00 dropped
};

// The text as an import would read and store it: which file, with which
// reading, its long lines cut which way, into which notes file (for failures).
struct TextToStore {
  dos::FileSystem& files;
  const std::string& textFile;
  TextReading reading;
  session::LongLines longLines;
  const std::string& notesFile;
};

// Tries the text on a pad ending as `pad` does (a new pad when it has no
// notes). Reads the text once; writes nothing.
TextTrial tryText(const TextToStore& text, const paf::PadEnd& pad);
// The same for the session's text file as the session reads it.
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
