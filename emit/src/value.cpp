#include "emit/value.h"

#include <array>
#include <charconv>

namespace emit {
namespace {

// Groups whose numbers are pixel lengths, written in rem of 16 pixels.
constexpr std::array<std::string_view, 7> kRemGroups = {
    "size", "space", "radii", "font-size", "line-height", "border-width", "letter-spacing",
};
constexpr double kRemPerPixel = 0.0625;
constexpr std::string_view kPercentGroup = "opacity";

}  // namespace

std::string format_number(std::string_view group, double x) {
  for (std::string_view rem : kRemGroups) {
    if (group == rem) return value::trim(x * kRemPerPixel) + "rem";
  }
  if (group == kPercentGroup) return value::trim(x / 100);
  return value::trim(x);
}

namespace value {

std::string trim(double x) {
  // The largest double has 309 integer digits; sign, point and four decimals fit beside them.
  std::array<char, 330> buffer;
  // Fixed notation with a precision rounds the exact binary value, ties to even.
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, 4);
  std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace value
}  // namespace emit
