#pragma once
// Colour spaces and the conversions between them, in 32-bit floats. Every formula keeps the
// order of its operations: the palettes' hex values depend on each rounding.

namespace morvane::color {

// OKLCH: lightness, chroma, hue in degrees.
struct Oklch {
  float l = 0;
  float c = 0;
  float h = 0;
  friend bool operator==(const Oklch&, const Oklch&) = default;
};

struct Oklab {
  float l = 0;
  float a = 0;
  float b = 0;
};

// Red, green, blue; gamma-encoded or linear-light depending on where it comes from.
struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Clips to 0..1; a value that is not a number stays not a number.
float clamp_unit(float x);

// sRGB transfer function, gamma-encoded to linear (with a fused multiply-add).
float decode_srgb(float x);
// sRGB transfer function, linear to gamma-encoded; not clamped.
float encode_srgb(float x);

// Gamma-encoded sRGB to OKLab, unclamped.
Oklab srgb_to_oklab(Rgb srgb);
// OKLab to linear-light sRGB, unclamped.
Rgb oklab_to_linear_srgb(Oklab lab);

// HSL (hue in degrees, saturation and lightness as fractions) to gamma-encoded sRGB.
// Neither the arguments nor the result are clamped.
Rgb hsl_to_srgb(float h, float s, float l);

}  // namespace morvane::color
