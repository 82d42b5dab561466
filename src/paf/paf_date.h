#pragma once
// The packed 4-byte dates of individual records and their display text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace paf {

struct IndividualRecord;

struct PafDate {
  std::array<std::uint8_t, 4> bytes{};
  int year() const;
  int month() const;
  int day() const;
  int qualifier() const;
  int dualYearOffset() const;
};

// Month words at 1..12, qualifier words at 13..16.
extern const std::array<std::string_view, 17> dateWords;

// Empty when the year is 0 or above 1991.
std::string pafDateText(const PafDate& date);

enum class DateSource { Birth, Christening };
struct EventDate {
  std::string text;
  DateSource source = DateSource::Birth;
};
// The birth date, or the christening date when the birth date gives no text.
EventDate eventDateText(const IndividualRecord& individual);

}  // namespace paf
