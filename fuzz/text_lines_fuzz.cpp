// The text-line reader on any bytes, in reads of any size: the lines hold
// every byte before the first Ctrl-Z but the line ends, in order, and no line
// holds a line end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/buffered_text_file.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "text finding: %s\n", what);
  std::abort();
}

// A text file handing out its bytes a few at a time, as a slow disk might.
class TrickleText : public dos::BufferedTextFile {
 public:
  TrickleText(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}
  std::uint64_t length() override { return text_.size(); }
  void close() override {}

 protected:
  std::size_t fill(char* buffer, std::size_t size) override {
    std::size_t n = std::min<std::size_t>({size, step_, text_.size() - at_});
    text_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t step_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t step = data[0] % 7 + 1;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TrickleText file(text, step);
  std::string joined;
  std::size_t lines = 0;
  while (!file.atEnd()) {
    std::string line = file.readLine();
    if (line.find_first_of("\r\n\x1a") != std::string::npos) finding("a line holds a line end or a Ctrl-Z");
    joined += line;
    if (++lines > text.size() + 1) finding("more lines than bytes");
  }
  std::string expected;
  for (char c : text.substr(0, text.find('\x1a'))) {
    if (c != '\r' && c != '\n') expected += c;
  }
  if (joined != expected) finding("the lines do not hold the text");
  return 0;
}
