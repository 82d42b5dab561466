#pragma once
// The nearest plain ASCII form of a character above 0x7F (ø as o, Ł as L, “ as
// ", the em dash as --), as a note pad stores a character code page 437 lacks
// and as the keyboard types it into a field. Generated (scripts/gen-tables).
#include <optional>
#include <string_view>

namespace console {

// None when the character has no plain form; an empty form for an invisible one.
std::optional<std::string_view> plainForm(char32_t character);

}  // namespace console
