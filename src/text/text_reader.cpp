#include "text/text_reader.h"

#include <algorithm>

#include "text/plain_forms.h"
#include "text/text_lines.h"

namespace text {

TextReader::TextReader(TextBytes& bytes, TextReading reading, std::string textFile)
    : bytes_(bytes), decoder_(reading.set), letters_(reading.letters), textFile_(std::move(textFile)) {}

bool TextReader::haveCharacter() {
  while (next_ == decoded_.size()) {
    if (textEnded_) return false;
    decoded_.clear();
    next_ = 0;
    std::string_view piece = bytes_.next();
    if (piece.empty()) {
      decoder_.finish(decoded_);
      textEnded_ = true;
    } else {
      decoder_.decode(piece, decoded_);
      textEnded_ = decoder_.ended();
    }
  }
  return true;
}

std::optional<char32_t> TextReader::characterOfLine() {
  if (lineEnded_) return std::nullopt;
  if (!haveCharacter()) {
    lineEnded_ = true;
    return std::nullopt;
  }
  char32_t c = decoded_[next_++];
  if (c == '\n' || c == '\r') {
    lineEnded_ = true;
    skipLf_ = c == '\r';
    return std::nullopt;
  }
  // No text holds a NUL: the text changed since it was surveyed, or it is
  // a binary file; storing it in pieces would be worse than stopping.
  if (c == 0) failNotAText(textFile_);
  return c;
}

bool TextReader::readCharacter() {
  std::optional<char32_t> read = characterOfLine();
  if (!read) return false;
  char32_t c = *read;
  // A letter and the combining mark after it may spell one letter of the
  // code page; with a second mark after them they spell one it lacks, and
  // each is stored as written.
  char32_t apart = 0;
  if (char32_t letter = c < 0x80 ? composedLetter(c, nextOfLine()) : 0) {
    char32_t mark = decoded_[next_++];
    if (isCombiningMark(nextOfLine())) apart = mark;
    else c = letter;
  }
  storeCharacter(c);
  if (apart) storeCharacter(apart);
  return true;
}

void TextReader::storeCharacter(char32_t c) {
  ++characters_;
  std::size_t before = stored_.size();
  std::uint64_t leftOut = tally_.leftOut;
  if (appendStoredForm(stored_, c, letters_, column_, tally_)) settleCapitals(stored_, before, previous_, nextOfLine());
  previous_ = c;
  if (tally_.leftOut > leftOut && firstLeftOut_ == 0) firstLeftOut_ = c;
  column_ += stored_.size() - before;
}

char32_t TextReader::nextOfLine() {
  if (lineEnded_ || !haveCharacter()) return 0;
  return decoded_[next_];
}

bool TextReader::nextLine() {
  while (characterOfLine()) {
  }
  if (skipLf_ && haveCharacter() && decoded_[next_] == '\n') ++next_;
  skipLf_ = false;
  if (!haveCharacter()) return false;
  lineEnded_ = false;
  firstLeftOut_ = 0;
  stored_.clear();
  column_ = 0;
  characters_ = 0;
  previous_ = 0;
  return true;
}

bool TextReader::lineHasCharacters() {
  while (characters_ == 0 && readCharacter()) {
  }
  return characters_ > 0;
}

std::string_view TextReader::peek(std::size_t count) {
  while (stored_.size() < count && (readPlainRun(count - stored_.size()) || readCharacter())) {
  }
  return std::string_view(stored_).substr(0, count);
}

bool TextReader::readPlainRun(std::size_t most) {
  // Most characters store as they stand: a run of them is read at once.
  if (lineEnded_) return false;
  const std::size_t limit = std::min(decoded_.size(), next_ + most);
  std::size_t end = next_;
  while (end < limit && isStoredAsItStands(decoded_[end])) ++end;
  // The last may be a letter whose combining mark follows, here or in the
  // next piece: it is read with it.
  if (end > next_ && (end < decoded_.size() ? isCombiningMark(decoded_[end]) : !textEnded_)) --end;
  if (end == next_) return false;
  for (std::size_t at = next_; at < end; ++at) stored_.push_back(static_cast<char>(decoded_[at]));
  previous_ = decoded_[end - 1];
  characters_ += end - next_;
  tally_.characters += end - next_;
  column_ += end - next_;
  next_ = end;
  return true;
}

}  // namespace text
