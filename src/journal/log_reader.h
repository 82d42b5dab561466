#pragma once
// Reads NOTEIN.LOG a piece at a time, whatever it holds: CR LF, LF and CR end
// a line; a line longer than any this program writes is passed over as
// foreign without being held whole; torn, blank and foreign lines are handed
// on like any other, for the caller to judge.
//
// The log is UTF-8, begun on Windows with a byte-order mark; a log kept
// before holds lines in code page 437, and one kept on since holds both. The
// mark is passed over, and every line is handed on in UTF-8, whichever form
// it was written in (console::cp437::mixedToUtf8).
#include <functional>
#include <string>
#include <string_view>

namespace journal {

// Far above the longest line an import writes (its list of skipped RINs
// included, every RIN of the largest database).
inline constexpr std::size_t kLongestLogLine = std::size_t{1} << 20;

// The UTF-8 byte-order mark, with which Notepad knows a file for UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

class LogLineReader {
 public:
  explicit LogLineReader(std::function<void(std::string_view)> onLine) : onLine_(std::move(onLine)) {}
  void feed(std::string_view bytes);
  // The last line, when the log does not end with a line end.
  void finish();

 private:
  void endLine();
  // `bytes` past the byte-order mark, when the log begins with one.
  std::string_view pastMark(std::string_view bytes);

  std::function<void(std::string_view)> onLine_;
  std::string line_;
  std::size_t markSeen_ = 0;  // bytes of the byte-order mark at the start so far
  bool pastStart_ = false;
  bool tooLong_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace journal
