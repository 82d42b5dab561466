#pragma once
// The words of a Windows command line, as the program takes them. Windows
// hands a program one line of UTF-16; this splits it into arguments by the
// usual rules (blanks and tabs part them, quotes hold blanks, backslashes
// before a quote escape it), with one Windows habit read as it is meant: a
// folder copied from Explorer and quoted, "C:\My Db\", ends with a backslash,
// not with a quote (no Windows name holds a quote). Each argument then goes
// into code page 437, the form every name of this program is typed in.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The arguments of `commandLine`, the program's own name (its first word)
// left out.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

// `word` in code page 437: plain ASCII as it is, each other character as its
// byte; nothing when code page 437 lacks one of them.
std::optional<std::string> inCodePage437(std::u16string_view word);

// `word` with "?" for each character code page 437 lacks, for a message.
std::string shownInCodePage437(std::u16string_view word);

// The program's arguments from a Windows command line, each in code page
// 437; "/?" asks for the help, as "--help" does. A word with a character code
// page 437 lacks is handed to `alias` (Windows' short name of a path), and
// taken as it comes back; when nothing comes back, that word is `unnamed`
// and the arguments are not to be used. The word after "--name" names a
// person, not a file: one with such a character goes on in UTF-8.
struct CommandLineWords {
  std::vector<std::string> arguments;
  std::optional<std::u16string> unnamed;
};
using AliasOf = std::function<std::optional<std::u16string>(const std::u16string&)>;
CommandLineWords programArguments(std::u16string_view commandLine, const AliasOf& alias);

}  // namespace console
