#pragma once
// What a reading of the text makes of it, for the character-set screen: the
// counts of what is kept, given a plain form and left out, a few lines as
// they will be stored, the characters left out with their lines, and in a
// UTF-8 text the lines that mix in bytes read as Windows-1252.
#include <cstdint>
#include <string>
#include <vector>

#include "text/text_bytes.h"
#include "text/text_reading.h"
#include "dos/file_system.h"

namespace text {

struct StoredLine {
  double lineNumber = 0;  // from 1
  std::string stored;     // its first stored bytes (code page 437), at most kShownBytes
};

struct LeftOutCharacter {
  char32_t character = 0;
  StoredLine line;  // the first line it is in
};

struct ReadingSummary {
  ReadingTally tally;
  std::uint64_t mixedLines = 0;
  std::vector<StoredLine> preview;           // up to three lines that hold characters above 0x7F
  std::vector<LeftOutCharacter> leftOut;     // up to three characters, each once

  // More than one character in ten would be left out.
  bool faithful() const { return tally.leftOut * 10 <= tally.characters; }
  static constexpr std::size_t kShownLines = 3;
  static constexpr std::size_t kShownBytes = 64;
};

ReadingSummary summarizeReading(TextBytes& bytes, const TextReading& reading, const std::string& textFile);
ReadingSummary summarizeReading(dos::FileSystem& files, const std::string& textFile, const TextReading& reading);

// The lines of a text that hold bytes which form no UTF-8 character, counted
// a piece at a time as the text is read; CR LF, LF and CR each end a line.
class MixedUtf8Lines {
 public:
  void add(std::string_view piece);
  // After the last piece.
  std::uint64_t count();

 private:
  void endLine();

  TextDecoder line_{CharacterSet::Utf8};
  std::u32string characters_;
  std::uint64_t mixed_ = 0;
  bool ended_ = false;
  bool counted_ = false;
};
std::uint64_t mixedUtf8Lines(TextBytes& bytes);

}  // namespace text
