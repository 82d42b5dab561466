#include "text/text_summary.h"

#include <algorithm>

#include "text/text_reader.h"

namespace text {

namespace {

constexpr std::size_t kPiece = 256;

std::uint64_t above7F(const ReadingTally& tally) { return tally.kept + tally.plainForms + tally.leftOut; }

}  // namespace

ReadingSummary summarizeReading(TextBytes& bytes, const TextReading& reading, const std::string& textFile) {
  ReadingSummary summary;
  TextReader text(bytes, reading, textFile);
  double lineNumber = 0;
  while (text.nextLine()) {
    lineNumber += 1;
    ReadingTally before = text.tally();
    StoredLine line{lineNumber, {}};
    for (std::string_view piece = text.peek(kPiece); !piece.empty(); piece = text.peek(kPiece)) {
      if (line.stored.size() < ReadingSummary::kShownBytes)
        line.stored.append(piece.substr(0, ReadingSummary::kShownBytes - line.stored.size()));
      text.take(piece.size());
    }
    // A line may leave out several characters: the first of them stands for it.
    const ReadingTally& after = text.tally();
    if (above7F(after) > above7F(before) && summary.preview.size() < ReadingSummary::kShownLines)
      summary.preview.push_back(line);
    if (after.leftOut > before.leftOut && summary.leftOut.size() < ReadingSummary::kShownLines) {
      char32_t c = text.firstLeftOutOfLine();
      bool known = std::any_of(summary.leftOut.begin(), summary.leftOut.end(),
                               [&](const LeftOutCharacter& seen) { return seen.character == c; });
      if (!known) summary.leftOut.push_back({c, line});
    }
  }
  summary.tally = text.tally();
  return summary;
}

ReadingSummary summarizeReading(dos::FileSystem& files, const std::string& textFile, const TextReading& reading) {
  auto file = files.openText(textFile);
  TextBytes bytes(*file);
  ReadingSummary summary = summarizeReading(bytes, reading, textFile);
  file->close();
  if (reading.set == CharacterSet::Utf8) {
    auto again = files.openText(textFile);
    TextBytes rawBytes(*again);
    summary.mixedLines = mixedUtf8Lines(rawBytes);
    again->close();
  }
  return summary;
}

std::uint64_t mixedUtf8Lines(TextBytes& bytes) {
  std::uint64_t mixed = 0;
  TextDecoder line(CharacterSet::Utf8);
  std::u32string characters;
  auto endLine = [&] {
    line.finish(characters);
    if (!line.wellFormed()) ++mixed;
    line = TextDecoder(CharacterSet::Utf8);
  };
  for (std::string_view piece = bytes.next(); !piece.empty(); piece = bytes.next()) {
    for (std::size_t end = piece.find('\n'); !piece.empty(); end = piece.find('\n')) {
      characters.clear();
      line.decode(piece.substr(0, end), characters);
      if (line.ended()) {  // a Ctrl-Z: the text ends here
        endLine();
        return mixed;
      }
      if (end == std::string_view::npos) break;
      endLine();
      piece.remove_prefix(end + 1);
    }
  }
  endLine();
  return mixed;
}

}  // namespace text
