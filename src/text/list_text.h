#pragma once
// A short text a user writes for the program (a list of texts), as lines in
// the system's UTF-8 where its character set says it: UTF-16 with its
// byte-order mark (Notepad's and a spreadsheet's "Unicode text") decoded,
// the mark of UTF-8 dropped, any other bytes as they are, since a name in
// them may be typed in code page 437.
#include <string>
#include <string_view>
#include <vector>

namespace text {

// CR LF, LF and CR each end a line; a Ctrl-Z ends the text.
std::vector<std::string> linesOfList(std::string_view bytes);

}  // namespace text
