#pragma once
// Line reading shared by every text file implementation: DOS, Unix and old
// Macintosh line ends, and the Ctrl-Z that ends a DOS text.
#include <string>

#include "dos/file_system.h"
#include "dos/read_buffer.h"

namespace dos {

class BufferedTextFile : public TextFile {
 public:
  BufferedTextFile();
  bool atEnd() override;
  std::string readLine() override;
  std::size_t readBytes(char* buffer, std::size_t size) override;

 protected:
  // Reads up to `size` bytes into `buffer`; 0 means the end of the file.
  virtual std::size_t fill(char* buffer, std::size_t size) = 0;

 private:
  bool peek(char& c);
  void take() { ++position_; }

  ReadBuffer chunk_;  // the chunk of the file read last
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace dos
