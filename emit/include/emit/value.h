#pragma once
#include <string>
#include <string_view>

namespace emit {

// A number of a design-token document as CSS text; the unit follows from the group alone
// (compared byte for byte): lengths in pixels become rem, opacities in percent a fraction,
// everything else stays a plain number.
std::string format_number(std::string_view group, double x);

namespace value {

// Four decimals, rounded to nearest with ties to even, then trailing zeros and a trailing
// point removed: 100 -> "100", 0.03125 -> "0.0312", -0.0 -> "-0". Never an exponent.
std::string trim(double x);

}  // namespace value
}  // namespace emit
