/*
 * Turns OKLCH colours into WCAG 2 relative luminance via clamped linear sRGB, takes the contrast
 * ratio of two luminances, and rounds it to hundredths before grading and formatting it.
 */
#include "morvane/audit/contrast.h"

#include <charconv>
#include <cmath>

#include "morvane/color/output.h"

namespace morvane::audit {
namespace {

std::string two_decimals(float ratio) {
  if (std::isnan(ratio)) return "NaN";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, ratio, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

}  // namespace

float relative_luminance(color::Oklch color) {
  const color::Rgb linear = color::oklch_to_linear_srgb(color);
  const float r = color::clamp_unit(linear.r);
  const float g = color::clamp_unit(linear.g);
  const float b = color::clamp_unit(linear.b);
  return color::clamp_unit((0.2126729f * r + 0.7151522f * g) + 0.072175f * b);
}

float contrast_ratio(float luminance_a, float luminance_b) {
  // The ratio is at least 1 whatever the argument order; white (1) against black (0) gives 1.05 /
  // 0.05 = 21.
  const bool a_lighter = luminance_a > luminance_b;
  const float hi = a_lighter ? luminance_a : luminance_b;
  const float lo = a_lighter ? luminance_b : luminance_a;
  return (hi + 0.05f) / (lo + 0.05f);
}

ContrastResult calculate_contrast_low_level(color::Oklch a, color::Oklch b) {
  const float ratio = contrast_ratio(relative_luminance(a), relative_luminance(b));
  // Rounding comes before grading: 4.496 becomes 4.5 and so passes AA.
  return get_contrast_result(roundf(ratio * 100.0f) / 100.0f);
}

ContrastResult get_contrast_result(float ratio) {
  // A not-a-number ratio fails both comparisons and grades as Fail.
  const char* level = ratio >= 7.0f ? "AAA" : (ratio >= 4.5f ? "AA" : "Fail");
  return {two_decimals(ratio) + ":1", level, ratio};
}

}  // namespace morvane::audit
