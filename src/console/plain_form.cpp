/*
 * Finds a character's plain form by binary search in a table whose order is checked at compile
 * time.
 */
#include "console/plain_form.h"

#include <algorithm>
#include <iterator>

namespace console {

namespace {

struct PlainEntry {
  char32_t character;
  const char* plain;
};

constexpr PlainEntry kPlainForms[] = {
#include "console/plain_form_table.inc"
};

constexpr bool sortedTable() {
  // The strict comparison also refuses a character listed twice.
  for (std::size_t i = 1; i < std::size(kPlainForms); ++i)
    if (kPlainForms[i - 1].character >= kPlainForms[i].character) return false;
  return true;
}
static_assert(sortedTable(), "plain forms must be sorted by character");

}  // namespace

std::optional<std::string_view> plainForm(char32_t character) {
  auto entry = std::lower_bound(std::begin(kPlainForms), std::end(kPlainForms), character,
                                [](const PlainEntry& e, char32_t c) { return e.character < c; });
  // The search gives the first entry not below the character, which may be a different one.
  if (entry == std::end(kPlainForms) || entry->character != character) return std::nullopt;
  return entry->plain;
}

}  // namespace console
