#include "paf/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace paf {

namespace {

// The usual field: blanks and at most 15 digits, ended by the text's end or
// by a character that cannot continue a number. Its value, held exactly;
// nothing when the text needs the whole reading.
std::optional<double> plainWholeNumber(std::string_view text) {
  std::int64_t value = 0;
  int digits = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return std::nullopt;
      value = value * 10 + (c - '0');
      continue;
    }
    if (c == '-' || c == '+' || c == '.') return std::nullopt;
    break;
  }
  return static_cast<double>(value);
}

}  // namespace

double decimalValue(std::string_view text) {
  if (std::optional<double> plain = plainWholeNumber(text)) return *plain;
  std::string number;
  bool digits = false, point = false, wholePart = false;
  for (char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && number.empty()) {
      number += c;
    } else if (c >= '0' && c <= '9') {
      number += c;
      digits = true;
      if (!point && c != '0') wholePart = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  bool negative = number[0] == '-';
  std::size_t start = number[0] == '-' || number[0] == '+' ? 1 : 0;
  double value = 0;
  auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
  (void)end;
  // Beyond what a double holds: too large is infinite, too small is zero,
  // either way without an exception (every later use clamps or compares).
  if (error == std::errc::result_out_of_range) value = wholePart ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

std::int64_t roundHalfEven(double value) {
  // Beyond these bounds no record can exist; clamping keeps the conversion defined.
  constexpr double limit = 9.0e18;
  if (std::isnan(value)) return 0;
  if (value >= limit) return static_cast<std::int64_t>(limit);
  if (value <= -limit) return -static_cast<std::int64_t>(limit);
  double whole = std::floor(value);
  double rest = value - whole;
  auto result = static_cast<std::int64_t>(whole);
  if (rest > 0.5 || (rest == 0.5 && result % 2 != 0)) ++result;
  return result;
}

}  // namespace paf
