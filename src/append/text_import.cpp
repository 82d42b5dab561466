#include "append/text_import.h"

#include "text/note_limits.h"

namespace append {

bool packText(TextReader& text, NotePacker& packer, double& lineCount, const std::function<void()>& counted) {
  // Only the lines of this run count, not those already in the note pad: the
  // limit is the one the run enforces, and the final bytes stay those of the
  // plain packing. The survey's warning is only a caution.
  auto countLine = [&] {
    lineCount += 1;
    if (lineCount > kNoteLineLimit) return false;
    counted();
    return true;
  };
  while (text.nextLine()) {
    if (!countLine()) return true;
    if (!text.lineHasCharacters()) {
      packer.markEmptyLine();
      continue;
    }
    while (packer.storePiece(text))
      if (!countLine()) return true;
  }
  return false;
}

double countRestOfText(TextReader& text) {
  double lines = 0;
  while (text.nextLine()) lines += 1;
  return lines;
}

}  // namespace append
