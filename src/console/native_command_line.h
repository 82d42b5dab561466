#pragma once
// The program's command line: its arguments, taken once as the program reads
// them, and the lines it prints. On POSIX systems the arguments come as they
// are (the system's UTF-8, which the file layer knows) and so go the printed
// lines. On Windows the arguments come from the UTF-16 command line, each in
// code page 437 (see command_line_words.h); lines printed to the console are
// shown as the letters they stand for, whatever the console's code page. Each
// platform's console layer defines these functions.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace console {

// Nothing when an argument cannot be taken; `err` then says why, after
// "<program>: ", and the call is a wrong one.
std::optional<std::vector<std::string>> nativeArguments(int argc, char** argv, const char* program, std::ostream& err);

// From here on, standard output and standard error print their lines, which
// hold code page 437 names and UTF-8 text alike (console::cp437::mixedToUtf8),
// as their letters where they go to a Windows console, and in UTF-8 into a
// file or a pipe on Windows. On POSIX systems the bytes go as they are, and a
// pipe whose reader has gone fails the write instead of ending the program.
void printLettersOnConsole();

}  // namespace console
