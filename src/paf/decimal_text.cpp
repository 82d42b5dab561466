#include "paf/decimal_text.h"

#include <cmath>
#include <limits>
#include <string>

namespace paf {

double decimalValue(std::string_view text) {
  std::string number;
  bool digits = false, point = false;
  for (char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && number.empty()) {
      number += c;
    } else if (c >= '0' && c <= '9') {
      number += c;
      digits = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  return std::stod(number);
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
