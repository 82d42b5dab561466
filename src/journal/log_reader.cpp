#include "journal/log_reader.h"

namespace journal {

void LogLineReader::endLine() {
  if (!tooLong_) onLine_(line_);
  line_.clear();
  tooLong_ = false;
}

void LogLineReader::feed(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      if (bytes[at] == '\n') {
        ++at;
        continue;
      }
    }
    const std::size_t end = bytes.find_first_of("\r\n", at);
    const std::string_view piece = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!tooLong_ && line_.size() + piece.size() <= kLongestLogLine) line_.append(piece);
    else {
      tooLong_ = true;
      line_.clear();
    }
    if (end == std::string_view::npos) return;
    afterCarriageReturn_ = bytes[end] == '\r';
    endLine();
    at = end + 1;
  }
}

void LogLineReader::finish() {
  if (!line_.empty() || tooLong_) endLine();
}

}  // namespace journal
