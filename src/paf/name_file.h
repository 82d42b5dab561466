#pragma once
// name2.dat: 21-byte name words linked as a binary search tree; record 2 is the
// root and is taken to hold "NAME".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/file_system.h"

namespace paf {

constexpr std::size_t kNameRecordLength = 21;
constexpr std::size_t kNameTextOffset = 2;
constexpr std::size_t kNameTextLength = 17;

// Record 1: the file's own count of its records, decimal text in bytes 1-20.
// The program never reads it; the database tools write it.
struct NameFileHeader {
  std::string countText;
};

dos::Bytes encodeNameFileHeader(const NameFileHeader& header);

struct NameRecord {
  std::int16_t leftRef = 0;   // 0-1
  std::string nameText;       // 2-18, the 17 stored bytes
  std::int16_t rightRef = 0;  // 19-20
};

NameRecord decodeName(const dos::Bytes& raw);
NameRecord readNameRecord(dos::RecordFile& names, std::int64_t record);

// Drops trailing bytes below 33, and those above 127 that are no letter.
std::string trimNameText(std::string_view text);
// Every byte above 'Z' lowered by 32, once.
std::string foldNameCase(std::string_view text);
// A name in capitals as the screen shows them: ASCII folded as above, an
// accented letter as its own code page 437 capital where there is one
// (Müller as MÜLLER, not MaLLER). Two names equal in capitals are the same
// name typed in another case.
std::string nameCapitals(std::string_view text);
// Order of two comparison forms: bytes as unsigned codes, a proper beginning
// sorting first. Negative, zero or positive.
int compareNameKeys(std::string_view a, std::string_view b);
// The comparison form of a stored name: trimmed, then folded.
std::string nameKey(std::string_view stored);
// The trimmed name a reference designates; empty for 0 or below (nothing read).
std::string readNameText(dos::RecordFile& names, std::int16_t reference);
// The record whose folded, trimmed name equals `key` (already folded), walking
// the tree from the root; nothing when not found or when the walk loops.
std::optional<std::int64_t> findNameRecord(dos::RecordFile& names, std::string_view key);

}  // namespace paf
