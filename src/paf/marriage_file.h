#pragma once
// marr2.dat: 28-byte marriage records; a marriage reference m is record m + 1.
#include <cstdint>
#include <optional>
#include <string>

#include "dos/file_system.h"
#include "paf/individual_file.h"

namespace paf {

constexpr std::size_t kMarriageRecordLength = 28;

struct MarriageRecord {
  std::int16_t husbandRin = 0;  // 0-1
  std::int16_t wifeRin = 0;     // 2-3
};

MarriageRecord readMarriage(dos::RecordFile& marriages, std::int16_t reference);

enum class Relation { Spouse, Father };
struct FamilyLink {
  std::int16_t rin = 0;
  Relation role = Relation::Spouse;
};

// The candidate's spouse or, failing that, father. Opens marrFile only when a
// marriage record is needed.
std::optional<FamilyLink> familyLink(dos::FileSystem& files, const std::string& marrFile,
                                     const IndividualRecord& candidate);

}  // namespace paf
