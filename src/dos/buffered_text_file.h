#pragma once
// Line reading shared by every text file implementation: DOS, Unix and old
// Macintosh line ends, and the Ctrl-Z that ends a DOS text.
#include <memory>
#include <string>

#include "dos/file_system.h"

namespace dos {

class BufferedTextFile : public TextFile {
 public:
  bool atEnd() override;
  std::string readLine() override;
  std::size_t readBytes(char* buffer, std::size_t size) override;

 protected:
  // Reads up to `size` bytes into `buffer`; 0 means the end of the file.
  virtual std::size_t fill(char* buffer, std::size_t size) = 0;

 private:
  bool peek(char& c);
  void take() { ++position_; }

  std::unique_ptr<char[]> buffer_;  // one chunk of the file, made at the first read
  std::size_t chunk_ = 0, held_ = 0, position_ = 0;
  bool ended_ = false;
};

}  // namespace dos
