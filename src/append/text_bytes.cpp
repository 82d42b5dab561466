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
  // Left unset before each read: a short text need not pay for a cleared piece.
  if (!piece_) piece_ = std::make_unique_for_overwrite<char[]>(kPieceSize);
  return {piece_.get(), file_->readBytes(piece_.get(), kPieceSize)};
}

}  // namespace append
