/*
 * Holds the numeric conversions between gamma-encoded sRGB, linear sRGB, Oklab and HSL.
 * srgb_to_oklab decodes each channel, mixes the linear values into three intermediate values,
 * takes their cube roots and mixes again. oklab_to_linear_srgb runs these steps in reverse, cubing
 * instead of taking roots. hsl_to_srgb builds encoded sRGB straight from hue, saturation and
 * lightness, and clamp_unit bounds a channel to 0..1.
 */
#include "morvane/color/space.h"

#include <cmath>

namespace morvane::color {

float clamp_unit(float x) {
  if (x < 0.0f) return 0.0f;
  if (x > 1.0f) return 1.0f;
  return x;
}

float decode_srgb(float x) {
  // This is the linear segment near black, where 0.07739938 is 1/12.92. Above it the fma computes
  // (x + 0.055) / 1.055 before the 2.4 power.
  if (x <= 0.04045f) return 0.07739938f * x;
  return powf(std::fma(x, 0.9478673f, 0.0521327f), 2.4f);
}

float encode_srgb(float x) {
  // A channel that is not a number takes the power branch and stays not a number.
  if (x > 0.0031308f || std::isnan(x)) return 1.055f * powf(x, 0.41666666f) - 0.055f;
  return 12.92f * x;
}

Oklab srgb_to_oklab(Rgb srgb) {
  const float r = decode_srgb(srgb.r);
  const float g = decode_srgb(srgb.g);
  const float b = decode_srgb(srgb.b);
  const float l = (0.4122214708f * r + 0.5363325363f * g) + 0.0514459929f * b;
  const float m = (0.2119034982f * r + 0.6806995451f * g) + 0.1073969566f * b;
  const float s = (0.0883024619f * r + 0.2817188376f * g) + 0.6299787005f * b;
  const float l_ = cbrtf(l);
  const float m_ = cbrtf(m);
  const float s_ = cbrtf(s);
  return {
      (0.2104542553f * l_ + 0.7936177850f * m_) - 0.0040720468f * s_,
      (1.9779984951f * l_ - 2.4285922050f * m_) + 0.4505937099f * s_,
      (0.0259040371f * l_ + 0.7827717662f * m_) - 0.8086757660f * s_,
  };
}

Rgb oklab_to_linear_srgb(Oklab lab) {
  const float l_ = (lab.l + 0.39633778f * lab.a) + 0.21580376f * lab.b;
  const float m_ = (lab.l - 0.10556135f * lab.a) - 0.06385417f * lab.b;
  const float s_ = (lab.l - 0.08948418f * lab.a) - 1.2914855f * lab.b;
  const float l3 = l_ * (l_ * l_);
  const float m3 = m_ * (m_ * m_);
  const float s3 = s_ * (s_ * s_);
  return {
      (4.0767417f * l3 - 3.3077116f * m3) + 0.23096994f * s3,
      (-1.268438f * l3 + 2.6097574f * m3) - 0.34131938f * s3,
      (-0.0041960864f * l3 - 0.7034186f * m3) + 1.7076147f * s3,
  };
}

Rgb hsl_to_srgb(float h, float s, float l) {
  const float chroma = s * (1.0f - std::fabs((l + l) - 1.0f));
  // Wraps any hue into 0..360, so -30 gives -30 - (-1 × 360) = 330 and h6 is 5.5.
  const float hm = h - floorf(h / 360.0f) * 360.0f;
  const float h6 = hm / 60.0f;
  const float x = chroma * (1.0f - std::fabs((h6 - 2.0f * floorf(h6 * 0.5f)) - 1.0f));
  Rgb rgb;
  if (h6 >= 0.0f && h6 < 1.0f) {
    rgb = {chroma, x, 0.0f};
  } else if (h6 >= 1.0f && h6 < 2.0f) {
    rgb = {x, chroma, 0.0f};
  } else if (h6 >= 2.0f && h6 < 3.0f) {
    rgb = {0.0f, chroma, x};
  } else if (h6 >= 3.0f && h6 < 4.0f) {
    rgb = {0.0f, x, chroma};
  } else if (h6 >= 4.0f && h6 < 5.0f) {
    rgb = {x, 0.0f, chroma};
  } else {
    // Covers h6 from 5 to 6, and also a hue that is not a number, since every comparison above is
    // then false. For h = 330, x is chroma × 0.5, which gives {chroma, 0, chroma/2} before m is
    // added.
    rgb = {chroma, 0.0f, x};
  }
  const float m = l - chroma * 0.5f;
  return {m + rgb.r, m + rgb.g, m + rgb.b};
}

}  // namespace morvane::color
