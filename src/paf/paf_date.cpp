/*
 * Unpacks four-byte dates and turns them into display text, using one word table for months and
 * qualifiers. An empty text means there is no date to show, and eventDateText relies on that to
 * move from birth to christening.
 */
#include "paf/paf_date.h"

#include <string>

#include "paf/individual_file.h"

namespace paf {

const std::array<std::string_view, 17> dateWords = {
    "",    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
    "Sep", "Oct", "Nov", "Dec", "Bef", "Abt", "",    "Aft",
};

// The fields straddle bytes: 12 bits of year, 5 of month, 5 of day, 2 of qualifier, 8 of year
// offset. Bytes 118, 34, 177, 0 give year 1890, month 5, day 12, qualifier 1, shown as "Abt  12
// May  1890".
int PafDate::year() const { return bytes[0] * 16 + bytes[1] / 16; }
int PafDate::month() const { return (bytes[1] % 16) * 2 + bytes[2] / 128; }
int PafDate::day() const { return (bytes[2] % 128) / 4; }
int PafDate::qualifier() const { return bytes[2] % 4; }
int PafDate::dualYearOffset() const { return bytes[3]; }

namespace {

constexpr int kLastYear = 1991;

// Month codes 17 to 31 have no word; they show as a date without a month.
std::string_view monthWord(int month) {
  return month < static_cast<int>(dateWords.size()) ? dateWords[static_cast<std::size_t>(month)] : "";
}

}  // namespace

std::string pafDateText(const PafDate& date) {
  int year = date.year();
  if (year == 0 || year > kLastYear) return "";
  std::string dayText = date.day() == 0 ? "" : " " + std::to_string(date.day());
  std::string secondYear = date.dualYearOffset() == 0 ? "" : "/" + std::to_string(year + date.dualYearOffset());
  // The qualifier is 0 to 3, so the index stays within 13 to 16.
  std::string text(dateWords[static_cast<std::size_t>(13 + date.qualifier())]);
  text += " " + dayText + " ";
  text += monthWord(date.month());
  text += "  " + std::to_string(year) + secondYear;
  return text;
}

EventDate eventDateText(const IndividualRecord& individual) {
  EventDate event{pafDateText(individual.birthDate), DateSource::Birth};
  if (event.text.empty()) {
    event.text = pafDateText(individual.christeningDate);
    // The source stays Birth when neither date gives text.
    if (!event.text.empty()) event.source = DateSource::Christening;
  }
  return event;
}

}  // namespace paf
