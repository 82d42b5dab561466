#include "dos/buffered_text_file.h"

#include <algorithm>

namespace dos {

namespace {
constexpr char kCtrlZ = 26;
constexpr std::size_t kChunk = 16384;
}  // namespace

bool BufferedTextFile::peek(char& c) {
  if (ended_) return false;
  if (position_ == buffer_.size()) {
    buffer_.resize(kChunk);
    position_ = 0;
    try {
      buffer_.resize(fill(buffer_.data(), kChunk));
    } catch (...) {
      buffer_.clear();  // nothing of a failed read may pass for text
      throw;
    }
    if (buffer_.empty()) {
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
  std::size_t held = std::min(size, buffer_.size() - position_);
  if (held > 0) {
    std::copy_n(buffer_.data() + position_, held, buffer);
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
