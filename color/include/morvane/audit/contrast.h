#pragma once
// WCAG 2 contrast ratios and conformance levels.
#include <string>

#include "morvane/color/space.h"

namespace morvane::audit {

struct ContrastResult {
  std::string ratio_text;  // "4.50:1"
  std::string level;       // "AAA", "AA" or "Fail"
  float ratio;
};

// From the clamped linear channels, with sRGB's seven-digit coefficients; 0..1.
float relative_luminance(color::Oklch color);

// (lighter + 0.05) / (darker + 0.05), unrounded.
float contrast_ratio(float luminance_a, float luminance_b);

// The ratio of two colours, in either order, rounded to two decimals.
ContrastResult calculate_contrast_low_level(color::Oklch a, color::Oklch b);

ContrastResult get_contrast_result(float ratio);

}  // namespace morvane::audit
