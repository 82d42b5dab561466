#pragma once
// Reads NOTEIN.LOG a piece at a time, whatever it holds: CR LF, LF and CR end
// a line; a line longer than any this program writes is passed over as
// foreign without being held whole; torn, blank and foreign lines are handed
// on like any other, for the caller to judge.
#include <functional>
#include <string>
#include <string_view>

namespace journal {

// Far above the longest line an import writes (its list of skipped RINs
// included, every RIN of the largest database).
inline constexpr std::size_t kLongestLogLine = std::size_t{1} << 20;

class LogLineReader {
 public:
  explicit LogLineReader(std::function<void(std::string_view)> onLine) : onLine_(std::move(onLine)) {}
  void feed(std::string_view bytes);
  // The last line, when the log does not end with a line end.
  void finish();

 private:
  void endLine();

  std::function<void(std::string_view)> onLine_;
  std::string line_;
  bool tooLong_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace journal
