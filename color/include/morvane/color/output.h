#pragma once
// OKLCH to sRGB and to six-digit hexadecimal colour text.
#include <string>

#include "morvane/color/space.h"

namespace morvane::color {

// Linear-light sRGB, not clamped. A negative or not-a-number chroma counts as 0.
Rgb oklch_to_linear_srgb(Oklch color);

// Gamma-encoded sRGB, each channel clipped to 0..1 on its own.
Rgb oklch_to_rgb(Oklch color);

// "#" and six lowercase hexadecimal digits.
std::string oklch_to_hex(Oklch color);

}  // namespace morvane::color
