// Which name records a typed name designates. The tree is ordered by the plain
// folding, which tells an accented capital from its small letter (Ü folds to
// z, ü to a), so MÜLLER and Müller may be two records in two places. A name
// typed in plain ASCII that the walk finds is that one record; any other is
// looked for by reading the names once, front to back, for those equal to it
// in capitals, failing those, for those equal to it with the accents taken
// away (Muller finds Müller), and failing those, with the umlauts spelled out
// as German does where it cannot write them (Mueller finds Müller).
#include <algorithm>
#include <vector>

#include "text/plain_forms.h"
#include "text/text_lines.h"
#include "console/cp437.h"
#include "dos/record_files.h"
#include "paf/name_file.h"
#include "select/select.h"
#include "select/selection.h"

namespace selection {

namespace {

// How a name without its accents spells an umlaut: as its base letter
// (Muller), or as German spells it out where it cannot write it (Mueller).
enum class Umlauts { AsBaseLetter, SpelledOut };

// A name in capitals without its accents: an accented letter as its base
// letter (ü as U, ß as SS), the no-break space (0xFF) as a blank; a byte
// without a plain form of letters as it is.
std::string withoutAccents(std::string_view text, Umlauts umlauts = Umlauts::AsBaseLetter) {
  std::string plain;
  for (char c : paf::nameCapitals(text)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0xFF) {
      plain.push_back(' ');
      continue;
    }
    // Ä, Ö and Ü: the small letters are in capitals by now.
    if (umlauts == Umlauts::SpelledOut && (byte == 0x8E || byte == 0x99 || byte == 0x9A)) {
      plain += byte == 0x8E ? "AE" : byte == 0x99 ? "OE" : "UE";
      continue;
    }
    std::optional<std::string_view> form;
    if (console::cp437::isLatinLetter(byte)) form = text::plainForm(console::cp437::toUnicode(byte));
    if (form && !form->empty()) plain += paf::foldNameCase(*form);
    else plain.push_back(c);
  }
  return plain;
}

// How many name records one read of the scan takes (about 43 KB).
constexpr std::size_t kNamesPerRead = 2048;

// The records equal to `typed` in capitals; failing those, equal without
// accents; failing those, equal with umlauts spelled out (Mueller, Müller).
// Record 2, the root, is never found, as on the walk.
std::vector<std::int64_t> scanNames(dos::RecordFile& names, std::string_view typed) {
  const std::string capitals = paf::nameCapitals(typed);
  const std::string plain = withoutAccents(typed);
  const std::string spelledOut = withoutAccents(typed, Umlauts::SpelledOut);
  const auto last = static_cast<std::int64_t>(names.length() / paf::kNameRecordLength);
  dos::SequentialRecords records(names, kNamesPerRead);
  std::vector<std::int64_t> sameCase, sameLetters, sameSpelling;
  for (std::int64_t record = 3; record <= last; ++record) {
    const char* text = reinterpret_cast<const char*>(records.at(record, last)) + paf::kNameTextOffset;
    std::string stored = paf::trimNameText(std::string_view(text, paf::kNameTextLength));
    if (paf::nameCapitals(stored) == capitals) sameCase.push_back(record);
    else if (!sameCase.empty()) continue;
    else if (withoutAccents(stored) == plain) sameLetters.push_back(record);
    else if (sameLetters.empty() && withoutAccents(stored, Umlauts::SpelledOut) == spelledOut)
      sameSpelling.push_back(record);
  }
  if (!sameCase.empty()) return sameCase;
  return sameLetters.empty() ? sameSpelling : sameLetters;
}

}  // namespace

std::optional<std::string> typedName(std::string_view utf8) {
  if (std::optional<std::string> bytes = console::cp437::upperHalfFromUtf8(utf8)) return *bytes;
  if (!console::cp437::isWellFormedUtf8(utf8)) return std::string(utf8);
  std::string stored = text::storedFormOfLine(utf8);
  if (stored.empty() && !utf8.empty()) return std::nullopt;
  return stored;
}

std::vector<std::int64_t> findNameRecords(dos::RecordFile& names, std::string_view typed) {
  std::optional<std::int64_t> found = paf::findNameRecord(names, paf::foldNameCase(typed));
  bool plainAscii =
      std::all_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (found && plainAscii) return {*found};
  std::vector<std::int64_t> scanned = scanNames(names, typed);
  if (scanned.empty() && found) return {*found};
  return scanned;
}

}  // namespace selection
