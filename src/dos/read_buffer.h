#pragma once
// A buffer that a file is read into piece by piece. Most texts are short, so
// it starts small; a read that fills it makes it twice as large for the next
// one, up to a limit. Nothing in it is cleared that a read overwrites.
#include <algorithm>
#include <cstddef>
#include <memory>

namespace dos {

class ReadBuffer {
 public:
  ReadBuffer(std::size_t first, std::size_t most) : first_(first), most_(most) {}

  // Room for the next read, size() bytes; what was read before is gone.
  char* room() {
    if (!data_ || (got_ == size_ && size_ < most_)) {
      size_ = data_ ? std::min(2 * size_, most_) : first_;
      data_ = std::make_unique_for_overwrite<char[]>(size_);
    }
    got_ = 0;
    return data_.get();
  }
  std::size_t size() const { return size_; }
  // The last read put `got` bytes into the room.
  void took(std::size_t got) { got_ = got; }
  std::size_t held() const { return got_; }
  const char* data() const { return data_.get(); }

 private:
  std::size_t first_, most_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, got_ = 0;
};

}  // namespace dos
