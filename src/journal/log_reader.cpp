/*
 * Splits log bytes, fed in pieces cut anywhere, into lines for the callback; a half-seen mark,
 * line or CR LF waits in the members, so finish must follow the last feed.
 */
#include "journal/log_reader.h"

#include "console/cp437.h"

namespace journal {

void LogLineReader::endLine() {
  if (!tooLong_) {
    // Its letters in UTF-8 may take more bytes than as they were written.
    const std::string line = console::cp437::mixedToUtf8(line_);
    if (line.size() <= kLongestLogLine) onLine_(line);
  }
  line_.clear();
  tooLong_ = false;
}

std::string_view LogLineReader::pastMark(std::string_view bytes) {
  while (!pastStart_ && !bytes.empty()) {
    if (bytes[0] != kUtf8Mark[markSeen_]) {
      // No mark after all: what looked like its start is the line's.
      pastStart_ = true;
      line_.append(kUtf8Mark.substr(0, markSeen_));
      break;
    }
    bytes.remove_prefix(1);
    pastStart_ = ++markSeen_ == kUtf8Mark.size();
  }
  return bytes;
}

void LogLineReader::feed(std::string_view bytes) {
  bytes = pastMark(bytes);
  for (std::size_t at = 0; at < bytes.size();) {
    // A CR has ended its line already; the LF of a CR LF, perhaps first in the next piece, would
    // otherwise give a blank line.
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
      // Stays set until the line's end, so that later pieces are dropped too and the tail is not
      // taken for a line.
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
  // A log ending after EF BB never completed the mark: those two bytes are its text.
  if (!pastStart_) line_.append(kUtf8Mark.substr(0, markSeen_));
  pastStart_ = true;
  if (!line_.empty() || tooLong_) endLine();
}

}  // namespace journal
