#include "append/line_cleaning.h"

#include "session/error_route.h"

namespace append {

std::string cleanLine(std::string_view line, const std::string& textFile) {
  return session::asOperation(session::Operation::TextCleaning, [&] {
    std::string kept;
    kept.reserve(line.size());
    for (char ch : line) {
      auto byte = static_cast<unsigned char>(ch);
      // No ASCII text holds a NUL; one is the mark of a binary or UTF-16
      // file, whose lines would otherwise be stored as fragments.
      if (byte == 0) throw dos::Failure(dos::FileOp::Check, textFile, "not an ASCII text file");
      if (byte >= 0x20 && byte <= 0x7F) kept.push_back(ch);
    }
    return kept;
  });
}

}  // namespace append
