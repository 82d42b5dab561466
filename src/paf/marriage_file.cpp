/*
 * Finds one relative to name beside an individual: the partner from the individual's own marriage,
 * else the father from the parents' marriage. Both lookups share one record file, opened by
 * whichever comes first and closed before the result is returned.
 */
#include "paf/marriage_file.h"

#include <memory>

#include "dos/record_files.h"

namespace paf {

MarriageRecord readMarriage(dos::RecordFile& marriages, std::int16_t reference) {
  std::int64_t record = referencedRecord(reference);
  // Record 0 means the reference designates no marriage, so it fails here before a read is tried.
  if (record == 0) throw dos::Failure(dos::FileOp::Read, "marr2.dat", "no marriage for reference " + std::to_string(reference));
  dos::Bytes raw = marriages.read(record);
  return MarriageRecord{readInt16(raw, 0), readInt16(raw, 2)};
}

std::optional<FamilyLink> familyLink(dos::FileSystem& files, const std::string& marrFile,
                                     const IndividualRecord& candidate) {
  std::unique_ptr<dos::RecordFile> marriages;
  auto marriage = [&](std::int16_t reference) {
    if (!marriages) marriages = dos::openForReadingOrEmpty(files, marrFile, kMarriageRecordLength);
    return readMarriage(*marriages, reference);
  };
  std::optional<FamilyLink> link;
  if (candidate.marriageRef >= 1) {
    MarriageRecord own = marriage(candidate.marriageRef);
    // Only a husband or a wife has a partner here; anyone else is looked up
    // through the parents, as when the partner is not recorded.
    std::int16_t spouse = candidate.sex == 'M' ? own.wifeRin : candidate.sex == 'F' ? own.husbandRin : 0;
    // A partner RIN of 0 leaves link empty, which is what lets the parents' marriage be tried
    // next.
    if (spouse != 0) link = FamilyLink{spouse, Relation::Spouse};
  }
  if (!link && candidate.parentsMarriageRef >= 1) {
    MarriageRecord parents = marriage(candidate.parentsMarriageRef);
    // The mother is not a substitute: with husbandRin 0 the result stays empty even if wifeRin is
    // set.
    if (parents.husbandRin != 0) link = FamilyLink{parents.husbandRin, Relation::Father};
  }
  if (marriages) marriages->close();
  return link;
}

}  // namespace paf
