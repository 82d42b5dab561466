// On Windows the arguments come from the UTF-16 command line, not from the
// ANSI code page's argv, which cannot hold every letter of a name; and lines
// printed to the console go to it as UTF-16, which it shows whatever its code
// page, and into a file or a pipe as UTF-8, as on other systems.
#include <windows.h>

#include <iostream>
#include <streambuf>

#include "console/command_line_words.h"
#include "console/cp437.h"
#include "console/native_command_line.h"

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

// A stream's lines, gathered and passed on in UTF-8 at each line end and each
// flush, so that a name's letters are never split between two writes.
class PrintedLines : public std::streambuf {
 protected:
  // `text` in UTF-8; 0, or -1 when it could not be written.
  virtual int put(const std::string& text) = 0;

  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    pending_ += traits_type::to_char_type(c);
    if (c == '\n' && sync() != 0) return traits_type::eof();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize at = 0; at < count; ++at)
      if (traits_type::eq_int_type(overflow(traits_type::to_int_type(text[at])), traits_type::eof())) return at;
    return count;
  }
  int sync() override {
    const std::string text = cp437::mixedToUtf8(pending_);
    pending_.clear();
    return put(text);
  }

 private:
  std::string pending_;
};

// Into a console, as UTF-16, which it shows whatever its code page.
class ConsoleLines : public PrintedLines {
 public:
  explicit ConsoleLines(HANDLE console) : console_(console) {}

 protected:
  int put(const std::string& text) override {
    if (text.empty()) return 0;
    int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    for (std::size_t at = 0; at < wide.size();) {
      DWORD put = 0;
      if (!::WriteConsoleW(console_, wide.data() + at, static_cast<DWORD>(wide.size() - at), &put, nullptr) || put == 0)
        return -1;
      at += put;
    }
    return 0;
  }

 private:
  HANDLE console_;
};

// Into a file or a pipe: the same bytes a POSIX system's program prints,
// whatever code page 437 names they hold.
class Utf8Lines : public PrintedLines {
 public:
  explicit Utf8Lines(std::streambuf* to) : to_(to) {}

 protected:
  int put(const std::string& text) override {
    if (to_->sputn(text.data(), static_cast<std::streamsize>(text.size())) != static_cast<std::streamsize>(text.size()))
      return -1;
    return to_->pubsync();
  }

 private:
  std::streambuf* to_;
};

void throughConsole(std::ostream& stream, DWORD handle) {
  HANDLE console = ::GetStdHandle(handle);
  DWORD mode = 0;
  stream.flush();
  // Never freed: the streams flush once more as the process ends.
  if (console == INVALID_HANDLE_VALUE || console == nullptr || !::GetConsoleMode(console, &mode))
    stream.rdbuf(new Utf8Lines(stream.rdbuf()));
  else
    stream.rdbuf(new ConsoleLines(console));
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

void printLettersOnConsole() {
  throughConsole(std::cout, STD_OUTPUT_HANDLE);
  throughConsole(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace console
