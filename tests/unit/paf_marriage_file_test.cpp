/*
 * Checks how marr2.dat is read and how familyLink uses it to pick one relative of an individual.
 * The individual's own marriage is tried first for the partner; if that gives nobody, the husband
 * of the parents' marriage is taken as the father. A file system built by marriages() supplies the
 * records and candidate() supplies the individual, so each case is set by just a sex and two
 * marriage references.
 */
#include <gtest/gtest.h>

#include "dos/memory_file_system.h"
#include "paf/individual_file.h"
#include "paf/marriage_file.h"

using namespace paf;

namespace {

// marr2.dat with husband 3 / wife 12 in record 6 (marriage 5), husband 7 in
// record 10 (marriage 9), no husband in record 11 (marriage 10), no wife in record 12 (marriage 11).
dos::MemoryFileSystem marriages() {
  // Twelve 28-byte records, of which record 1 is skipped by the numbering: marriage m is record m
  // + 1, at offset m * 28. Records not set below are zeros, which read as no husband and no wife.
  dos::Bytes file(28 * 12, 0);
  auto set = [&](int record, std::int16_t husband, std::int16_t wife) {
    putInt16(file, static_cast<std::size_t>(record - 1) * 28, husband);
    putInt16(file, static_cast<std::size_t>(record - 1) * 28 + 2, wife);
  };
  set(6, 3, 12);
  set(10, 7, 8);
  set(11, 0, 8);
  set(12, 3, 0);
  dos::MemoryFileSystem fs;
  fs.setFile("PAF\\marr2.dat", file);
  return fs;
}

IndividualRecord candidate(std::uint8_t sex, std::int16_t marriage, std::int16_t parents) {
  IndividualRecord r;
  r.sex = sex;
  r.marriageRef = marriage;
  r.parentsMarriageRef = parents;
  return r;
}

}  // namespace

TEST(MarriageFile, ReadsHusbandAndWifeOfRecordMPlusOne) {
  dos::MemoryFileSystem fs = marriages();
  auto marr = fs.openRecords("PAF\\marr2.dat", kMarriageRecordLength, dos::Access::Read);
  MarriageRecord m = readMarriage(*marr, 5);
  EXPECT_EQ(m.husbandRin, 3);
  EXPECT_EQ(m.wifeRin, 12);
  // A marriage past the end reads as zeros and so has no husband, but marriage 0 is refused
  // outright, even though record 1 exists.
  EXPECT_EQ(readMarriage(*marr, 32767).husbandRin, 0);  // record 32768, past the end
  EXPECT_THROW(readMarriage(*marr, 0), dos::Failure);
}

TEST(MarriageFile, FamilyLinkCases) {
  struct Case {
    const char* what;
    IndividualRecord who;
    std::optional<std::int16_t> rin;
    Relation role;
  };
  // For candidate('M', 11, 9), record 12 has wife 0, so the search moves on to record 10 and finds
  // husband 7 as the father. Where no link is expected, the role in the table is not compared.
  const Case cases[] = {
      {"husband finds his wife", candidate('M', 5, 9), 12, Relation::Spouse},
      {"wife finds her husband", candidate('F', 5, 9), 3, Relation::Spouse},
      {"no wife recorded: the father", candidate('M', 11, 9), 7, Relation::Father},
      {"no husband recorded: the father", candidate('F', 10, 9), 7, Relation::Father},
      {"no wife and no parents", candidate('M', 11, 0), std::nullopt, Relation::Spouse},
      {"no marriage: the father", candidate('F', 0, 9), 7, Relation::Father},
      {"parents without a husband: never the mother", candidate('M', 0, 10), std::nullopt, Relation::Spouse},
      {"negative references mean none", candidate('M', -1, -32768), std::nullopt, Relation::Spouse},
      // A sex byte other than M or F has no partner in the marriage: the parents are looked up.
      {"lower-case m: the father", candidate('m', 5, 9), 7, Relation::Father},
      {"lower-case f: the father", candidate('f', 5, 9), 7, Relation::Father},
      {"unknown sex, no parents", candidate('?', 5, 0), std::nullopt, Relation::Spouse},
      {"marriage past the end: the father", candidate('M', 32767, 9), 7, Relation::Father},
  };
  for (const Case& c : cases) {
    dos::MemoryFileSystem fs = marriages();
    std::optional<FamilyLink> link = familyLink(fs, "PAF\\marr2.dat", c.who);
    // This must be an ASSERT, since the lines below dereference c.rin and are valid just when both
    // sides hold a value.
    ASSERT_EQ(link.has_value(), c.rin.has_value()) << c.what;
    if (link) {
      EXPECT_EQ(link->rin, *c.rin) << c.what;
      EXPECT_EQ(link->role, c.role) << c.what;
    }
    // The marriage file must be closed again on every path, with or without a link found.
    EXPECT_EQ(fs.openCount(), 0u) << c.what;
  }
}

TEST(MarriageFile, NoMarriageRecordNeededOpensNothing) {
  dos::MemoryFileSystem fs;  // no marr2.dat at all: opening it would fail
  EXPECT_EQ(familyLink(fs, "PAF\\marr2.dat", candidate('M', 0, 0)), std::nullopt);
  EXPECT_EQ(familyLink(fs, "PAF\\marr2.dat", candidate('F', -3, 0)), std::nullopt);
  // A parents' reference of 2 does need a record, so the missing file now surfaces as a Failure
  // instead of an empty result.
  EXPECT_THROW(familyLink(fs, "PAF\\marr2.dat", candidate('F', 0, 2)), dos::Failure);
}

TEST(MarriageFile, EachCandidateDependsOnlyOnItsOwnRecord) {
  dos::MemoryFileSystem fs = marriages();
  // Marriage 10 has no husband, so this lookup finds nobody; the next one, on the same file
  // system, must still find wife 12 through marriage 5.
  EXPECT_EQ(familyLink(fs, "PAF\\marr2.dat", candidate('M', 0, 10)), std::nullopt);
  auto link = familyLink(fs, "PAF\\marr2.dat", candidate('M', 5, 0));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->rin, 12);
}
