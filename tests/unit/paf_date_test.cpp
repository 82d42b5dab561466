/*
 * Pins down the packed four-byte PAF date: how its bits split into fields, how it is shown as
 * text, and which of two dates stands for an individual. The three tests build on each other,
 * since the choice between birth and christening depends on whether the birth date gives any text.
 */
#include <gtest/gtest.h>

#include "paf/individual_file.h"
#include "paf/paf_date.h"

using namespace paf;

namespace {

PafDate date(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) { return PafDate{{b0, b1, b2, b3}}; }

}  // namespace

TEST(PafDate, DecodesTheFields) {
  // The year is 12 bits, 0x6D5 = 1749. The month takes the low 3 bits kept in 0x51 and the top bit
  // of 0x2A: 1 * 2 + 0 = 2. The next five bits of 0x2A give day 10, its last two give qualifier 2,
  // and the fourth byte is the dual-year offset.
  PafDate d = date(0x6D, 0x51, 0x2A, 0x01);
  EXPECT_EQ(d.year(), 1749);
  EXPECT_EQ(d.month(), 2);
  EXPECT_EQ(d.day(), 10);
  EXPECT_EQ(d.qualifier(), 2);
  EXPECT_EQ(d.dualYearOffset(), 1);
  PafDate top = date(0xFF, 0xFF, 0xFF, 0xFF);
  EXPECT_EQ(top.year(), 4095);
  EXPECT_EQ(top.month(), 31);
  EXPECT_EQ(top.day(), 31);
  EXPECT_EQ(top.qualifier(), 3);
  EXPECT_EQ(top.dualYearOffset(), 255);
}

TEST(PafDate, DisplayText) {
  struct Case { PafDate d; std::string text; };
  // Qualifiers 0 to 3 show as Bef, Abt, nothing and Aft. The blanks around missing parts stay, so
  // a bare year has four blanks before it. A dual year is printed as the year plus the offset:
  // 1749 + 1 gives 1749/1750, and 1991 + 255 gives 1991/2246.
  const Case cases[] = {
      {date(0x7C, 0x70, 0x96, 0x00), "  5 Jan  1991"},
      {date(0x7C, 0x70, 0x95, 0x00), "Abt  5 Jan  1991"},
      {date(0x7C, 0x76, 0x7F, 0x00), "Aft  31 Dec  1991"},
      {date(0x7C, 0x70, 0x00, 0x00), "Bef    1991"},
      {date(0x7C, 0x72, 0x82, 0x00), "  May  1991"},
      {date(0x6D, 0x51, 0x2A, 0x01), "  10 Feb  1749/1750"},
      {date(0x7C, 0x80, 0x86, 0x00), ""},  // 1992
      {date(0x00, 0x00, 0x86, 0x00), ""},  // year 0
      {date(0x00, 0x10, 0x00, 0x00), "Bef    1"},
      {date(0x7C, 0x76, 0x86, 0x00), "  1 Bef  1991"},  // month code 13 shows the qualifier word
      {date(0x7C, 0x77, 0x06, 0x00), "  1 Abt  1991"},  // 14
      {date(0x7C, 0x77, 0x86, 0x00), "  1   1991"},     // 15 is the empty word
      {date(0x7C, 0x78, 0x06, 0x00), "  1 Aft  1991"},  // 16
      // Month codes 17 to 31 have no word: they show as a date without a month.
      {date(0x7C, 0x78, 0x96, 0x00), "  5   1991"},     // 17
      {date(0x7C, 0x7F, 0x96, 0x00), "  5   1991"},     // 31
      {date(0x7C, 0x7F, 0xFF, 0xFF), "Aft  31   1991/2246"},
  };
  for (const Case& c : cases) EXPECT_EQ(pafDateText(c.d), c.text);
}

TEST(PafDate, EventDatePrefersTheBirthDate) {
  const PafDate none = date(0, 0, 0, 0), jan5 = date(0x7C, 0x70, 0x96, 0x00);
  // bornLate is in 1992 (0x7C8), which has no display text, so it counts as missing just like a
  // zero date.
  const PafDate bornLate = date(0x7C, 0x80, 0x96, 0x00), yearOnly = date(0x70, 0x00, 0x02, 0x00);
  struct Case { PafDate birth, christening; std::string text; DateSource source; };
  // The christening date is used when the birth date shows no text and the christening date does.
  // When neither shows, the source stays Birth with an empty text.
  const Case cases[] = {
      {none, jan5, "  5 Jan  1991", DateSource::Christening},
      {none, none, "", DateSource::Birth},
      {bornLate, jan5, "  5 Jan  1991", DateSource::Christening},
      {yearOnly, jan5, "    1792", DateSource::Birth},
      {jan5, none, "  5 Jan  1991", DateSource::Birth},
      {bornLate, bornLate, "", DateSource::Birth},
  };
  for (const Case& c : cases) {
    IndividualRecord r;
    r.birthDate = c.birth;
    r.christeningDate = c.christening;
    EventDate e = eventDateText(r);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.source, c.source);
  }
}
