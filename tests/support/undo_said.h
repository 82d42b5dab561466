#pragma once
// What an undo said, a line each, for a test's failure message and its finds.
#include <string>

#include "journal/undo_restore.h"

inline std::string undoSaid(const journal::UndoOutcome& outcome) {
  std::string text;
  for (const std::string& line : outcome.lines) text += line + "\n";
  return text;
}
