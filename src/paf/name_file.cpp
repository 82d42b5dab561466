#include "paf/name_file.h"

#include "console/cp437.h"
#include "paf/individual_file.h"

namespace paf {

namespace {

// A letter of code page 437 ends a name (René, José); any other byte above
// 127 at the end of the field is padding, as blanks and control bytes are.
bool isPadding(unsigned char c) { return c < 33 || (c > 127 && !console::cp437::isLatinLetter(c)); }

}  // namespace

int compareNameKeys(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string nameKey(std::string_view stored) { return foldNameCase(trimNameText(stored)); }

dos::Bytes encodeNameFileHeader(const NameFileHeader& header) {
  dos::Bytes record(kNameRecordLength, 0);
  for (std::size_t i = 0; i < 20; ++i)
    record[1 + i] = i < header.countText.size() ? static_cast<std::uint8_t>(header.countText[i]) : ' ';
  return record;
}

NameRecord decodeName(const dos::Bytes& raw) {
  NameRecord record;
  record.leftRef = readInt16(raw, 0);
  record.nameText.assign(raw.begin() + kNameTextOffset, raw.begin() + kNameTextOffset + kNameTextLength);
  record.rightRef = readInt16(raw, 19);
  return record;
}

NameRecord readNameRecord(dos::RecordFile& names, std::int64_t record) { return decodeName(names.read(record)); }

std::string trimNameText(std::string_view text) {
  while (!text.empty() && isPadding(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

std::string foldNameCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    auto code = static_cast<unsigned char>(c);
    if (code > 'Z') c = static_cast<char>(code - 32);
  }
  return folded;
}

std::string nameCapitals(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>(byte < 0x80 ? (byte > 'Z' ? byte - 32 : byte) : console::cp437::capitalOf(byte));
  }
  return shown;
}

std::string readNameText(dos::RecordFile& names, std::int16_t reference) {
  std::int64_t record = referencedRecord(reference);
  if (record == 0) return "";
  return trimNameText(readNameRecord(names, record).nameText);
}

std::optional<std::int64_t> findNameRecord(dos::RecordFile& names, std::string_view key) {
  NameRecord root = readNameRecord(names, 2);
  std::int16_t next = compareNameKeys(key, "NAME") > 0 ? root.rightRef : root.leftRef;
  // A sound tree never visits more records than the file holds; a damaged one
  // that leads back on itself is cut off there and counts as not found.
  std::uint64_t bound = names.length() / kNameRecordLength + 1;
  for (std::uint64_t steps = 0; next > 0 && steps < bound; ++steps) {
    std::int64_t record = referencedRecord(next);
    NameRecord node = readNameRecord(names, record);
    int order = compareNameKeys(key, nameKey(node.nameText));
    if (order == 0) return record;
    next = order > 0 ? node.rightRef : node.leftRef;
  }
  return std::nullopt;
}

}  // namespace paf
