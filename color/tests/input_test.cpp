/*
 * Tests colour input: sRGB decoding, HSL to sRGB, that every accepted ColorInput form of one
 * colour gives the same OKLCH, and that unreadable or non-numeric input is refused. Rejections
 * return a ColorError carrying the input text as given, or the numbers printed in the colour's
 * functional form.
 */
#include "morvane/color/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvane::color {
namespace {

// Records a failure when conversion fails but returns a default Oklch, so the calling test keeps
// running.
Oklch oklch_of(ColorInput input) {
  const auto result = input.to_oklch();
  EXPECT_TRUE(result.ok());
  return result.ok() ? *result : Oklch{};
}

// Pure sRGB red must land within 1e-6 of each reference Oklab component.
TEST(ColorSpace, SrgbRedToOklabMatchesThePublishedValues) {
  const Oklab lab = srgb_to_oklab({1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(lab.l, 0.627955, 1e-6);
  EXPECT_NEAR(lab.a, 0.224863, 1e-6);
  EXPECT_NEAR(lab.b, 0.125846, 1e-6);
}

// The threshold value itself still takes the linear segment; just above it the curve continues
// upward, and 1 decodes to exactly 1.
TEST(ColorSpace, DecodeTakesTheLinearSegmentUpToItsThreshold) {
  EXPECT_EQ(decode_srgb(0.04045f), 0.07739938f * 0.04045f);
  EXPECT_GT(decode_srgb(0.0405f), decode_srgb(0.04045f));
  EXPECT_EQ(decode_srgb(1.0f), 1.0f);
}

// One HSL input, hue in degrees and saturation and lightness as fractions, with its exact sRGB
// result.
struct HslCase {
  float h, s, l;
  Rgb expected;
};

class HslToSrgb : public testing::TestWithParam<HslCase> {};

TEST_P(HslToSrgb, GivesThese) {
  const HslCase& c = GetParam();
  EXPECT_EQ(hsl_to_srgb(c.h, c.s, c.l), c.expected) << c.h << " " << c.s << " " << c.l;
}

// Hues 360 and 720 act as 0 and -120 as 240; zero saturation gives a grey equal to the lightness
// whatever the hue.
INSTANTIATE_TEST_SUITE_P(Table, HslToSrgb,
                         testing::Values(HslCase{0, 1, 0.5f, {1, 0, 0}}, HslCase{360, 1, 0.5f, {1, 0, 0}},
                                         HslCase{720, 1, 0.5f, {1, 0, 0}}, HslCase{-120, 1, 0.5f, {0, 0, 1}},
                                         HslCase{240, 1, 0.5f, {0, 0, 1}}, HslCase{60, 1, 0.5f, {1, 1, 0}},
                                         HslCase{300, 1, 0.25f, {0.5f, 0, 0.5f}},
                                         HslCase{123, 0, 0.3f, {0.3f, 0.3f, 0.3f}}));

TEST(ColorInput, BlackIsLightnessAndChromaZero) {
  const Oklch black = oklch_of(ColorInput::Css{"#000000"});
  EXPECT_EQ(black.l, 0.0f);
  EXPECT_EQ(black.c, 0.0f);
}

// Alpha is dropped: ff, 00 and / 0.1 all give the hex's OKLCH, as do rgb() text and the Rgb form,
// and HSL (0, 1, 0.5) equals the named red.
TEST(ColorInput, EveryFormOfOneColourGivesTheSameOklch) {
  const Oklch hex = oklch_of(ColorInput::Css{"#236ce1"});
  EXPECT_EQ(oklch_of(ColorInput::Css{"#236ce1ff"}), hex);
  EXPECT_EQ(oklch_of(ColorInput::Css{"#236ce100"}), hex);
  EXPECT_EQ(oklch_of(ColorInput::Css{"rgb(35 108 225 / 0.1)"}), hex);
  EXPECT_EQ(oklch_of(ColorInput::Rgb{35, 108, 225}), hex);
  EXPECT_EQ(oklch_of(ColorInput::Hsl{0, 1, 0.5f}), oklch_of(ColorInput::Css{"red"}));
  EXPECT_NEAR(hex.l, 0.5557, 1e-4);
  EXPECT_NEAR(hex.c, 0.1923, 1e-4);
  EXPECT_NEAR(hex.h, 259.88, 1e-2);
}

// White may fall short of lightness 1 by rounding but never exceed it.
TEST(ColorInput, WhiteHasLightnessOneAtMost) {
  const Oklch white = oklch_of(ColorInput::Rgb{255, 255, 255});
  EXPECT_NEAR(white.l, 1.0f, 1e-6);
  EXPECT_LE(white.l, 1.0f);
  EXPECT_LT(white.c, 1e-6f);
}

// Oklch input skips clamping and hue wrapping: lightness 1.5, negative chroma and hue 400 pass
// through.
TEST(ColorInput, OklchComesBackUnchanged) {
  const Oklch odd{1.5f, -0.2f, 400.0f};
  EXPECT_EQ(oklch_of(odd), odd);
}

// Empty text, padded unknown names, a five-digit hex and a short rgb() are all refused with the
// text unchanged, spaces included.
TEST(ColorInput, RejectedTextIsKeptExactlyAsGiven) {
  for (const std::string text : {"", "  Nope  ", "#12345", "RGB(1,2)"}) {
    const auto result = ColorInput(ColorInput::Css{text}).to_oklch();
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(result.error(), ColorError{text});
  }
}

// NaN, infinity and values whose cube overflows are refused; the error text prints them as nan,
// inf and 1e+20.
TEST(ColorInput, ColoursThatGiveNoNumbersAreRefused) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    ColorInput input;
    std::string error;
  };
  const Case cases[] = {
      {Oklch{kNan, 0, 0}, "oklch(nan 0 0)"},
      {Oklch{0.5f, kInf, 0}, "oklch(0.5 inf 0)"},
      {Oklch{1e20f, 0, 0}, "oklch(1e+20 0 0)"},  // its cubes overflow
      {Oklch{0.5f, 1e30f, 10}, "oklch(0.5 1e+30 10)"},
      {ColorInput::Hsl{kInf, 1, 0.5f}, "hsl(inf 1 0.5)"},
      {ColorInput::Css{"lab(100 1e18 0)"}, "lab(100 1e18 0)"},
  };
  for (const Case& c : cases) {
    const auto result = c.input.to_oklch();
    ASSERT_FALSE(result.ok()) << c.error;
    EXPECT_EQ(result.error().text, c.error);
  }
}

}  // namespace
}  // namespace morvane::color
