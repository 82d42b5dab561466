#include "console/command_line_words.h"

#include "console/cp437.h"

namespace console {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program's name: up to the first blank, or quoted; a backslash there is
// part of the path.
std::size_t pastProgramName(std::u16string_view line) {
  std::size_t at = 0;
  bool quoted = false;
  for (; at < line.size() && (quoted || !isBlank(line[at])); ++at)
    if (line[at] == u'"') quoted = !quoted;
  return at;
}

// The character of `word` at `at` (a surrogate pair as one), moving past it;
// an unpaired surrogate stands for itself, which no code page holds.
char32_t nextCharacter(std::u16string_view word, std::size_t& at) {
  char32_t c = word[at++];
  if (c >= 0xD800 && c < 0xDC00 && at < word.size() && word[at] >= 0xDC00 && word[at] < 0xE000)
    c = 0x10000 + ((c - 0xD800) << 10) + (word[at++] - 0xDC00);
  return c;
}

// The byte of `c` in code page 437: ASCII as itself (a name's characters,
// not the screen's glyphs for control bytes), the rest from the upper half.
std::optional<char> byteOf(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  std::optional<unsigned char> byte = console::cp437::fromUnicode(c);
  if (!byte || *byte < 0x80) return std::nullopt;
  return static_cast<char>(*byte);
}

// `word` in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8Of(std::u16string_view word) {
  std::string bytes;
  for (std::size_t at = 0; at < word.size();) {
    char32_t c = nextCharacter(word, at);
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    cp437::appendUtf8(bytes, c);
  }
  return bytes;
}

}  // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> words;
  std::size_t at = pastProgramName(line);
  for (;;) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at >= line.size()) return words;
    std::u16string word;
    bool quoted = false;
    while (at < line.size() && (quoted || !isBlank(line[at]))) {
      if (line[at] != u'\\' && line[at] != u'"') {
        word += line[at++];
        continue;
      }
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == u'\\') ++backslashes, ++at;
      if (at >= line.size() || line[at] != u'"') {
        word.append(backslashes, u'\\');
        continue;
      }
      // An odd count escapes the quote, unless the quote closes the word:
      // then it was a folder's last backslash, and the quote ends the quoting.
      const bool closesWord = quoted && (at + 1 >= line.size() || isBlank(line[at + 1]));
      if (backslashes % 2 == 1 && closesWord) {
        word.append(backslashes, u'\\');
        quoted = false;
        ++at;
        continue;
      }
      word.append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) word += u'"';
      else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') word += u'"', ++at;  // "" inside quotes
      else quoted = !quoted;
      ++at;
    }
    words.push_back(std::move(word));
  }
}

std::optional<std::string> inCodePage437(std::u16string_view word) {
  std::string bytes;
  for (std::size_t at = 0; at < word.size();) {
    std::optional<char> byte = byteOf(nextCharacter(word, at));
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

std::string shownInCodePage437(std::u16string_view word) {
  std::string bytes;
  for (std::size_t at = 0; at < word.size();) bytes += byteOf(nextCharacter(word, at)).value_or('?');
  return bytes;
}

CommandLineWords programArguments(std::u16string_view commandLine, const AliasOf& alias) {
  CommandLineWords words;
  bool options = true;
  for (const std::u16string& word : splitCommandLine(commandLine)) {
    if (word == u"/?") {
      words.arguments.emplace_back("--help");
      continue;
    }
    // A person's name names no file: with a letter code page 437 lacks it
    // goes on in UTF-8, as on other systems, and is looked for in the plain
    // form a note pad stores it in.
    const bool name = options && !words.arguments.empty() && words.arguments.back() == "--name";
    options = options && word != u"--";
    std::optional<std::string> named = inCodePage437(word);
    if (!named && name) named = utf8Of(word);
    if (!named && alias)
      if (std::optional<std::u16string> other = alias(word)) named = inCodePage437(*other);
    if (!named) {
      words.unnamed = word;
      return words;
    }
    words.arguments.push_back(std::move(*named));
  }
  return words;
}

}  // namespace console
