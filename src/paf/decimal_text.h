#pragma once
// Reading a number from text the way the DOS program did: blanks are ignored
// wherever they stand, an optional sign, digits, a decimal point and more
// digits; reading stops at the first character that cannot continue the
// number; text that does not begin with a number reads as 0.
#include <cstdint>
#include <string_view>

namespace paf {

double decimalValue(std::string_view text);

// A held number made whole: to the nearest, an exact half to the even neighbour.
std::int64_t roundHalfEven(double value);

}  // namespace paf
