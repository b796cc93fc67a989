/*
 * Turns Oklch colours back into linear sRGB, then into gamma-encoded sRGB clamped to 0..1, then
 * into a lowercase #rrggbb string, each step built on the one before.
 */
#include "morvane/color/output.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morvane::color {
namespace {

int to_byte(float channel) {
  const float scaled = roundf(channel * 255.0f);
  // Rounds to the nearest byte, so 0.5 gives 127.5 and then 128. Negatives and NaN give 0 and
  // anything above 255 gives 255, which keeps the digit lookups in range.
  if (std::isnan(scaled) || scaled < 0.0f) return 0;
  return static_cast<int>(std::min(scaled, 255.0f));
}

}  // namespace

Rgb oklch_to_linear_srgb(Oklch color) {
  const float radians = color.h * 0.017453292f;
  const float sine = sinf(radians);
  const float cosine = cosf(radians);
  // Negative chroma counts as zero rather than turning the hue around by 180 degrees.
  const float chroma = color.c > 0.0f ? color.c : 0.0f;
  return oklab_to_linear_srgb({color.l, chroma * cosine, chroma * sine});
}

Rgb oklch_to_rgb(Oklch color) {
  const Rgb linear = oklch_to_linear_srgb(color);
  return {clamp_unit(encode_srgb(linear.r)), clamp_unit(encode_srgb(linear.g)),
          clamp_unit(encode_srgb(linear.b))};
}

std::string oklch_to_hex(Oklch color) {
  static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  const Rgb rgb = oklch_to_rgb(color);
  std::string hex = "#";
  for (float channel : {rgb.r, rgb.g, rgb.b}) {
    const int byte = to_byte(channel);
    hex += kDigits[byte / 16];
    hex += kDigits[byte % 16];
  }
  return hex;
}

}  // namespace morvane::color
