/*
 * Runs a whole text through a TextReader and gathers the counts, a few sample lines and the
 * characters left out. The overload that opens the file also has the raw pieces handed to
 * MixedUtf8Lines as they are read, so the mixed lines of a UTF-8 text are counted in the same
 * pass.
 */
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
    // A copy, as tally() refers to counts that go on growing; the difference afterwards is what
    // this line added.
    ReadingTally before = text.tally();
    StoredLine line{lineNumber, {}};
    // The line is read to its end even when enough of it is shown, because the counts grow only as
    // characters are read.
    for (std::string_view piece = text.peek(kPiece); !piece.empty(); piece = text.peek(kPiece)) {
      if (line.stored.size() < ReadingSummary::kShownBytes)
        line.stored.append(piece.substr(0, ReadingSummary::kShownBytes - line.stored.size()));
      // Comes after the append: take() erases the characters that piece points to.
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
  TextBytes bytes(files, textFile);
  MixedUtf8Lines mixed;
  if (reading.set == CharacterSet::Utf8) bytes.onPiece([&mixed](std::string_view piece) { mixed.add(piece); });
  ReadingSummary summary = summarizeReading(bytes, reading, textFile);
  bytes.close();
  summary.mixedLines = mixed.count();
  return summary;
}

void MixedUtf8Lines::add(std::string_view piece) {
  // A line cut off by the end of a piece stays in line_ and goes on with the next piece. CR LF
  // ends two lines here, the second without any bytes.
  for (std::size_t end = piece.find_first_of("\r\n"); !piece.empty() && !ended_; end = piece.find_first_of("\r\n")) {
    characters_.clear();
    line_.decode(piece.substr(0, end), characters_);
    ended_ = line_.ended();  // a Ctrl-Z: the text ends here
    if (ended_ || end == std::string_view::npos) return;
    endLine();
    piece.remove_prefix(end + 1);
  }
}

std::uint64_t MixedUtf8Lines::count() {
  // Judges the last line, which has no line end or stops at a Ctrl-Z; counted_ keeps a second call
  // from ending it again.
  if (!counted_) endLine();
  counted_ = true;
  return mixed_;
}

void MixedUtf8Lines::endLine() {
  characters_.clear();
  line_.finish(characters_);
  if (!line_.wellFormed()) ++mixed_;
  // A fresh decoder, so that one broken line does not mark the lines after it.
  line_ = TextDecoder(CharacterSet::Utf8);
}

std::uint64_t mixedUtf8Lines(TextBytes& bytes) {
  MixedUtf8Lines mixed;
  for (std::string_view piece = bytes.next(); !piece.empty(); piece = bytes.next()) mixed.add(piece);
  return mixed.count();
}

}  // namespace text
