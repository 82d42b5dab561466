#pragma once
// The characters a note pad may hold: a line read from the text file loses
// every character below 0x20 and above 0x7F.
#include <string>
#include <string_view>

namespace append {

// The line without its control and high characters. A NUL byte means the
// file is not a plain text (a word-processor document, a UTF-16 text): that
// fails, as a failure of the text cleaning, naming `textFile`.
std::string cleanLine(std::string_view line, const std::string& textFile);

}  // namespace append
