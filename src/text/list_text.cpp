/*
 * Makes lines of a short text in two steps: the bytes become UTF-8 where a mark names their set,
 * then one pass cuts them at the line ends.
 */
#include "text/list_text.h"

#include <optional>

#include "console/cp437.h"
#include "text/character_set.h"

namespace text {

namespace {

// The text in UTF-8 when a byte-order mark names its set; as it is otherwise.
std::string inUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  std::optional<CharacterSet> set;
  if (bytes.starts_with("\xFF\xFE")) set = CharacterSet::Utf16LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) set = CharacterSet::Utf16BigEndian;
  if (!set) return std::string(bytes);
  TextDecoder decoder(*set);
  std::u32string characters;
  decoder.decode(bytes, characters);
  // An odd last byte is still held by the decoder; this turns it into kUndecodable.
  decoder.finish(characters);
  std::string utf8;
  for (char32_t c : characters) console::cp437::appendUtf8(utf8, c);
  return utf8;
}

}  // namespace

std::vector<std::string> linesOfList(std::string_view bytes) {
  const std::string text = inUtf8(bytes);
  std::vector<std::string> lines;
  std::string line;
  bool lineUnderWay = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\x1A') break;
    if (c != '\r' && c != '\n') {
      line.push_back(c);
      lineUnderWay = true;
      continue;
    }
    // Stepping over the LF keeps "a\r\nb" at two lines instead of three.
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    lines.push_back(std::move(line));
    line.clear();
    lineUnderWay = false;
  }
  // A last line needs no line end, but "a\n" gives one line, not a second empty one.
  if (lineUnderWay) lines.push_back(std::move(line));
  return lines;
}

}  // namespace text
