/*
 * Tests the conversion from OKLCH to sRGB and hex: lightness outside 0..1, chroma outside the
 * gamut, and that hex colours survive the trip through OKLCH. Out-of-gamut colours are clipped per
 * channel rather than reduced in chroma.
 */
#include "morvane/color/output.h"

#include <gtest/gtest.h>

#include <limits>

#include "morvane/color/input.h"

namespace morvane::color {
namespace {

struct HexCase {
  Oklch color;
  std::string hex;
};

class OklchToHex : public testing::TestWithParam<HexCase> {};

TEST_P(OklchToHex, Writes) {
  const HexCase& c = GetParam();
  EXPECT_EQ(oklch_to_hex(c.color), c.hex) << c.color.l << " " << c.color.c << " " << c.color.h;
}

// With zero chroma the hue does not matter; lightness above 1 or below 0 clamps to white or black.
INSTANTIATE_TEST_SUITE_P(Table, OklchToHex,
                         testing::Values(HexCase{{0, 0, 0}, "#000000"}, HexCase{{0, 0, 123}, "#000000"},
                                         HexCase{{1, 0, 0}, "#ffffff"}, HexCase{{1.5f, 0, 0}, "#ffffff"},
                                         HexCase{{-1, 0, 0}, "#000000"},
                                         HexCase{{0.6f, 0.4f, 250}, "#0059ff"},
                                         HexCase{{0.5f, 0, 0}, "#636363"}));

// Each hex survives the trip to OKLCH and back, two lowercase digits per channel.
class HexRoundTrip : public testing::TestWithParam<std::string> {};

// Parses the hex to OKLCH and writes it back; any rounding drift would change a digit.
TEST_P(HexRoundTrip, ComesBackUnchanged) {
  const auto oklch = ColorInput(ColorInput::Css{GetParam()}).to_oklch();
  ASSERT_TRUE(oklch.ok());
  EXPECT_EQ(oklch_to_hex(*oklch), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, HexRoundTrip,
                         testing::Values("#0c0cab", "#ab0c0c", "#236ce1", "#010203", "#fefdfc", "#00ff00",
                                         "#ff00ff", "#ffffff", "#000000"));

// The linear red channel is below 0 and blue above 1; each clips alone to 0 and 1 while green
// stays between 0.3 and 0.4.
TEST(OklchToRgb, ClipsOutOfGamutChannelsOneByOne) {
  const Oklch vivid{0.6f, 0.4f, 250};
  const Rgb linear = oklch_to_linear_srgb(vivid);
  ASSERT_LT(linear.r, 0.0f);
  ASSERT_GT(linear.b, 1.0f);
  const Rgb rgb = oklch_to_rgb(vivid);
  EXPECT_EQ(rgb.r, 0.0f);
  EXPECT_EQ(rgb.b, 1.0f);
  EXPECT_GT(rgb.g, 0.3f);
  EXPECT_LT(rgb.g, 0.4f);
}

// Negative and NaN chroma both give the same linear grey as chroma 0.
TEST(OklchToLinearSrgb, NegativeOrNotANumberChromaCountsAsZero) {
  const Rgb grey = oklch_to_linear_srgb({0.7f, 0.0f, 40});
  EXPECT_EQ(oklch_to_linear_srgb({0.7f, -0.3f, 40}), grey);
  EXPECT_EQ(oklch_to_linear_srgb({0.7f, std::numeric_limits<float>::quiet_NaN(), 40}), grey);
}

}  // namespace
}  // namespace morvane::color
