#pragma once
// The limits that shape an import.
#include <cstdint>

namespace text {

// Lines of one text file that one note pad takes in one run.
constexpr int kNoteLineLimit = 704;
// The survey's thresholds.
constexpr std::uint64_t kLargeTextBytes = 20000;
constexpr std::size_t kLongLineCharacters = 80;

}  // namespace text
