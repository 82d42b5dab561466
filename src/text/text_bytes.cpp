#include "text/text_bytes.h"

#include <algorithm>

namespace append {

std::string_view TextBytes::next() {
  if (!file_) {
    std::string_view piece = memory_.substr(0, std::min(memory_.size(), kPieceSize));
    memory_.remove_prefix(piece.size());
    return piece;
  }
  char* room = piece_.room();
  piece_.took(file_->readBytes(room, piece_.size()));
  return {room, piece_.held()};
}

}  // namespace append
