#include "dos/buffered_text_file.h"

#include <algorithm>

namespace dos {

namespace {
constexpr char kCtrlZ = 26;
}  // namespace

// A short text (most are, and REPEAT.$$$ always is) is read through a small
// chunk, which the chunks of a long one outgrow.
BufferedTextFile::BufferedTextFile() : chunk_(512, 16384) {}

bool BufferedTextFile::peek(char& c) {
  if (ended_) return false;
  if (position_ == chunk_.held()) {
    position_ = 0;
    char* room = chunk_.room();  // nothing of a failed read may pass for text
    chunk_.took(fill(room, chunk_.size()));
    if (chunk_.held() == 0) {
      ended_ = true;
      return false;
    }
  }
  c = chunk_.data()[position_];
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
  std::size_t held = std::min(size, chunk_.held() - position_);
  if (held > 0) {
    std::copy_n(chunk_.data() + position_, held, buffer);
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
    const char* from = chunk_.data() + position_;
    const char* end = chunk_.data() + chunk_.held();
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
