#pragma once
// The text's lines into a note pad, as an import stores them: read on from
// the text as they are stored, an empty line marked for the next stored line,
// a long line stored in pieces; every line read and every further piece of a
// cut line counts toward the line limit.
#include <functional>
#include <string_view>

#include "text/note_limits.h"
#include "append/note_packer.h"
#include "text/text_lines.h"

namespace append {

// The lines an import read once, read as a text reader reads the text
// (text_reader.h).
class HeldLines : public text::LineSource {
 public:
  explicit HeldLines(const text::TextLines& lines) : lines_(lines) {}

  bool nextLine() {
    ++line_;
    taken_ = 0;
    return line_ < lines_.lineCount;
  }
  // A line past those held lies past the line limit and is never asked for.
  // What the characters of a line became counts once it is looked at.
  bool lineHasCharacters() {
    if (!held()) return false;
    const text::TextLine& line = lines_.held[line_];
    tally_.characters += line.tally.characters;
    tally_.kept += line.tally.kept;
    tally_.plainForms += line.tally.plainForms;
    tally_.leftOut += line.tally.leftOut;
    tally_.tabs += line.tally.tabs;
    return line.hasCharacters;
  }
  std::string_view peek(std::size_t count) override {
    if (!held()) return {};
    return std::string_view(lines_.held[line_].stored).substr(taken_, count);
  }
  void take(std::size_t count) override { taken_ += count; }
  // The lines after the current one.
  double linesAfter() const { return static_cast<double>(lines_.lineCount - line_ - 1); }
  // What the characters of the lines looked at became.
  const text::ReadingTally& tally() const { return tally_; }

 private:
  bool held() const { return line_ < lines_.held.size(); }

  const text::TextLines& lines_;
  text::ReadingTally tally_;
  std::uint64_t line_ = static_cast<std::uint64_t>(-1);
  std::size_t taken_ = 0;
};

struct PackedText {
  bool limitReached = false;  // the line one past the limit is not stored
  double linesStored = 0;     // stored lines, each piece of a cut line one
};

// Counts on from `lineCount`, calling `counted` after each line that is
// stored. `Lines` reads on line by line: HeldLines or a TextReader.
template <class Lines>
PackedText packText(Lines& text, NotePacker& packer, double& lineCount, const std::function<void()>& counted) {
  // Only the lines of this run count, not those already in the note pad: the
  // limit is the one the run enforces, and the final bytes stay those of the
  // plain packing. The survey's warning is only a caution.
  PackedText packed;
  auto countLine = [&] {
    lineCount += 1;
    if (lineCount > text::kNoteLineLimit) return false;
    counted();
    return true;
  };
  while (text.nextLine()) {
    packed.limitReached = !countLine();
    if (packed.limitReached) return packed;
    if (!text.lineHasCharacters()) {
      packer.markEmptyLine();
      continue;
    }
    packed.linesStored += 1;
    while (packer.storePiece(text)) {
      packed.limitReached = !countLine();
      if (packed.limitReached) return packed;
      packed.linesStored += 1;
    }
  }
  return packed;
}

}  // namespace append
