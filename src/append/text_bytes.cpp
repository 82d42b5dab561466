#include "append/text_bytes.h"

#include <algorithm>
#include <memory>

namespace append {

std::string_view TextBytes::next() {
  if (!file_) {
    std::string_view piece = memory_.substr(0, std::min(memory_.size(), kPieceSize));
    memory_.remove_prefix(piece.size());
    return piece;
  }
  // Most texts are short: the first piece is small, and a piece that comes
  // back full makes the next one larger. Nothing is cleared that a read
  // overwrites.
  if (!piece_ || (got_ == size_ && size_ < kPieceSize)) {
    size_ = piece_ ? 2 * size_ : kFirstPieceSize;
    piece_ = std::make_unique_for_overwrite<char[]>(size_);
  }
  got_ = file_->readBytes(piece_.get(), size_);
  return {piece_.get(), got_};
}

}  // namespace append
