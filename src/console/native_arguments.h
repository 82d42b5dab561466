#pragma once
// The program's arguments, taken once as the program reads them: on POSIX
// systems as they come (the system's UTF-8, which the file layer knows); on
// Windows from the UTF-16 command line, each in code page 437 (see
// command_line_words.h). Each platform's console layer defines this function.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace console {

// Nothing when an argument cannot be taken; `err` then says why, after
// "<program>: ", and the call is a wrong one.
std::optional<std::vector<std::string>> nativeArguments(int argc, char** argv, const char* program, std::ostream& err);

}  // namespace console
