#pragma once
// The lines of a text as a note pad stores them, read on from the file as
// they are stored: each character in its stored form (plain_forms.h), a tab
// as blanks counted in the stored characters of its line. Only the part of a
// line not yet stored is held, so a line of any length takes little memory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_bytes.h"
#include "text/text_reading.h"

namespace text {

// The rest of one line, as the note packer takes it.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Up to `count` stored characters of the rest of the line; fewer only when
  // the line ends before. Valid until the next call.
  virtual std::string_view peek(std::size_t count) = 0;
  // The first `count` of them are stored.
  virtual void take(std::size_t count) = 0;
};

class TextReader : public LineSource {
 public:
  // `textFile` names the text in the failure for a NUL character.
  TextReader(TextBytes& bytes, TextReading reading, std::string textFile);

  // On to the next line (the rest of the current one is passed over); false
  // at the end of the text. CR LF, LF and CR each end a line.
  bool nextLine();
  // The line holds a character before its end, even one that stores as nothing.
  bool lineHasCharacters();

  std::string_view peek(std::size_t count) override;
  void take(std::size_t count) override { stored_.erase(0, count); }

  // What the characters read so far became.
  const ReadingTally& tally() const { return tally_; }
  // The first character of the current line that was left out; 0 for none.
  char32_t firstLeftOutOfLine() const { return firstLeftOut_; }
  // UTF-8 bytes that formed no character and were read as Windows-1252.
  std::uint64_t brokenBytes() const { return decoder_.brokenBytes(); }

 private:
  bool haveCharacter();
  // The next character of the line as read; none at the line's end.
  std::optional<char32_t> characterOfLine();
  // Reads one character of the line into its stored form; false at the line's end.
  bool readCharacter();
  // Stores one character read.
  void storeCharacter(char32_t c);
  // Reads up to `most` characters that store as they stand; false when the
  // next is none of them (or not yet decoded).
  bool readPlainRun(std::size_t most);
  // The character after the one just read, without reading it; 0 at the line's end.
  char32_t nextOfLine();

  TextBytes& bytes_;
  TextDecoder decoder_;
  Letters letters_;
  ReadingTally tally_;
  char32_t firstLeftOut_ = 0;
  std::string textFile_;
  std::u32string decoded_;
  std::size_t next_ = 0;
  bool textEnded_ = false;
  bool lineEnded_ = true;
  bool skipLf_ = false;
  std::string stored_;          // stored characters read but not yet taken
  std::size_t column_ = 0;      // stored characters of the line so far
  std::uint64_t characters_ = 0;  // characters of the line so far
  char32_t previous_ = 0;         // the line's last character read
};

}  // namespace text
