// On Windows the arguments come from the UTF-16 command line, not from the
// ANSI code page's argv, which cannot hold every letter of a name.
#include <windows.h>

#include "console/command_line_words.h"
#include "console/native_arguments.h"

namespace console {

namespace {

std::u16string utf16(const wchar_t* text) {
  std::u16string copy;
  for (; text && *text; ++text) copy += static_cast<char16_t>(*text);
  return copy;
}

// Windows' short name of an existing path (its 8.3 alias), which holds only
// plain letters where the volume keeps such names.
std::optional<std::u16string> shortName(const std::u16string& path) {
  std::wstring wide(path.begin(), path.end());
  std::wstring alias(32768, L'\0');
  DWORD length = ::GetShortPathNameW(wide.c_str(), alias.data(), static_cast<DWORD>(alias.size()));
  if (length == 0 || length >= alias.size()) return std::nullopt;
  alias.resize(length);
  return utf16(alias.c_str());
}

}  // namespace

std::optional<std::vector<std::string>> nativeArguments(int, char**, const char* program, std::ostream& err) {
  CommandLineWords words = programArguments(utf16(::GetCommandLineW()), shortName);
  if (!words.unnamed) return std::move(words.arguments);
  err << program << ": " << shownInCodePage437(*words.unnamed)
      << " holds a letter that code page 437, in which this program names files, lacks; "
         "its short name (dir /x shows it) can stand for it.\n";
  return std::nullopt;
}

}  // namespace console
