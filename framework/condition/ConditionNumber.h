#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Vrel {

// Numbers in condition texts read the same on every device: blanks around the number, a leading
// sign, "." as the decimal point, "," as a group separator in the whole part, and an exponent.
// Words such as "inf" or "nan" are not numbers, nor is a value out of a double's range.
std::optional<double> ParseConditionNumber(std::string_view text);

// The value rounded to the nearest 32-bit int (halfway goes to the even one) in decimal; throws
// std::overflow_error outside that range (and for NaN).
std::string ConditionNumberToIntText(double value);

} // namespace Vrel
