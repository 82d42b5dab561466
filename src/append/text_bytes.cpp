#include "append/text_bytes.h"

#include <algorithm>

namespace append {

std::string_view TextBytes::next() {
  if (!file_) {
    std::string_view piece = memory_.substr(0, std::min(memory_.size(), kPieceSize));
    memory_.remove_prefix(piece.size());
    return piece;
  }
  piece_.resize(kPieceSize);
  piece_.resize(file_->readBytes(piece_.data(), kPieceSize));
  return piece_;
}

}  // namespace append
