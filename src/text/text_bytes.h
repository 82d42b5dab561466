#pragma once
// The bytes of a text a piece at a time, from the text file or from memory,
// so that a reader of any text holds one piece at most.
#include <string>
#include <string_view>

#include "dos/file_system.h"
#include "dos/read_buffer.h"

namespace append {

class TextBytes {
 public:
  explicit TextBytes(dos::TextFile& file) : file_(&file) {}
  explicit TextBytes(std::string_view bytes) : memory_(bytes) {}

  // The next piece of at most kPieceSize bytes; empty at the end of the file.
  std::string_view next();

  static constexpr std::size_t kPieceSize = 16384;
  static constexpr std::size_t kFirstPieceSize = 512;

 private:
  dos::TextFile* file_ = nullptr;
  std::string_view memory_;
  dos::ReadBuffer piece_{kFirstPieceSize, kPieceSize};
};

}  // namespace append
