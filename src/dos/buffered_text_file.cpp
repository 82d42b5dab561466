#include "dos/buffered_text_file.h"

#include <algorithm>
#include <memory>

namespace dos {

namespace {
constexpr char kCtrlZ = 26;
constexpr std::size_t kChunk = 16384;
}  // namespace

bool BufferedTextFile::peek(char& c) {
  if (ended_) return false;
  if (position_ == held_) {
    // Left unset before each read: a short text need not pay for a cleared chunk.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kChunk);
    position_ = held_ = 0;  // nothing of a failed read may pass for text
    held_ = fill(buffer_.get(), kChunk);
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
    take();
    if (c == '\n') break;
    if (c == '\r') {
      if (peek(c) && c == '\n') take();
      break;
    }
    line.push_back(c);
  }
  return line;
}

}  // namespace dos
