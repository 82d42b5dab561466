/*
 * Tests a window's size and words the refusals from the same two constants, so limit and text
 * agree.
 */
#include "console/window_size.h"

#include "console/console.h"

namespace console {

namespace {
// Built during static initialisation, so static initialisers in other files must not call the
// message functions.
const std::string kLeast =
    "at least " + std::to_string(kColumns) + " columns by " + std::to_string(kLeastRows) + " rows";
}  // namespace

bool roomForScreen(int columns, int rows) { return columns >= kColumns && rows >= kLeastRows; }

std::string tooSmallToStart(int columns, int rows) {
  return "notein: needs a terminal of " + kLeast + "; this one has " + std::to_string(columns) + " columns by " +
         std::to_string(rows) + " rows.";
}

std::string tooSmallNow() { return "notein needs a window of " + kLeast + "."; }

}  // namespace console
