#pragma once
// The text's lines into a note pad, as an import stores them: read on from
// the text as they are stored, an empty line marked for the next stored line,
// a long line stored in pieces; every line read and every further piece of a
// cut line counts toward the line limit.
#include <functional>

#include "append/note_packer.h"
#include "text/text_reader.h"

namespace append {

// Counts on from `lineCount`, calling `counted` after each line that is
// stored; true when the line limit stopped the reading (the line one past
// the limit is not stored).
bool packText(TextReader& text, NotePacker& packer, double& lineCount, const std::function<void()>& counted);

// The lines after the one the limit stopped at, which the note pad does not
// take; read on to the end of the text without holding them.
double countRestOfText(TextReader& text);

}  // namespace append
