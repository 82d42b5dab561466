#include "dos/buffered_text_file.h"

#include <algorithm>
#include <memory>

namespace dos {

namespace {
constexpr char kCtrlZ = 26;
// A short text (most are, and REPEAT.$$$ always is) is read through a small
// chunk, which the chunks of a long one outgrow.
constexpr std::size_t kFirstChunk = 512, kChunk = 16384;
}  // namespace

bool BufferedTextFile::peek(char& c) {
  if (ended_) return false;
  if (position_ == held_) {
    // Left unset before each read: nothing is cleared that a read overwrites.
    if (!buffer_ || (held_ == chunk_ && chunk_ < kChunk)) {
      chunk_ = buffer_ ? 2 * chunk_ : kFirstChunk;
      buffer_ = std::make_unique_for_overwrite<char[]>(chunk_);
    }
    position_ = held_ = 0;  // nothing of a failed read may pass for text
    held_ = fill(buffer_.get(), chunk_);
    if (held_ == 0) {
      ended_ = true;
      return false;
    }
  }
  c = buffer_[position_];
  if (c == kCtrlZ) {
    ended_ = true;
    return false;
  }
  return true;
}

bool BufferedTextFile::atEnd() {
  char c;
  return !peek(c);
}

std::size_t BufferedTextFile::readBytes(char* buffer, std::size_t size) {
  // What a line read has buffered comes first, the Ctrl-Z that stopped it included.
  std::size_t held = std::min(size, held_ - position_);
  if (held > 0) {
    std::copy_n(buffer_.get() + position_, held, buffer);
    position_ += held;
    return held;
  }
  return fill(buffer, size);
}

std::string BufferedTextFile::readLine() {
  std::string line;
  char c;
  while (peek(c)) {
    // The rest of the line that the chunk holds goes over at once.
    const char* from = buffer_.get() + position_;
    const char* end = buffer_.get() + held_;
    const char* stop = std::find_if(from, end, [](char b) { return b == '\n' || b == '\r' || b == kCtrlZ; });
    line.append(from, stop);
    position_ += static_cast<std::size_t>(stop - from);
    if (stop == end || !peek(c)) continue;
    take();
    if (c == '\r' && peek(c) && c == '\n') take();
    break;
  }
  return line;
}

}  // namespace dos
