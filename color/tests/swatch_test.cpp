/*
 * Tests swatch helpers: wrapping hues into (-180, 180], writing numbers for CSS text, building
 * swatch steps from a number or a name, and printing labels. Hue and number cases are tables
 * checked with exact equality, sign of zero included.
 */
#include "morvane/palette/swatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

namespace morvane::palette {
namespace {

struct HueCase {
  float in;
  float out;
};

class WrapHue : public testing::TestWithParam<HueCase> {};

TEST_P(WrapHue, Gives) {
  const float wrapped = wrap_hue(GetParam().in);
  EXPECT_EQ(wrapped, GetParam().out) << GetParam().in;
  EXPECT_EQ(std::signbit(wrapped), std::signbit(GetParam().out)) << GetParam().in;
}

// 180 stays 180 while -180 becomes 180; 540 gives 180; a hue just under 360 gives a tiny negative
// value, not 0.
INSTANTIATE_TEST_SUITE_P(Table, WrapHue,
                         testing::Values(HueCase{0, 0}, HueCase{90.5f, 90.5f}, HueCase{180, 180},
                                         HueCase{250, -110}, HueCase{360, 0}, HueCase{540, 180},
                                         HueCase{-180, 180}, HueCase{-179.5f, -179.5f},
                                         HueCase{-0.25f, -0.25f}, HueCase{-270, 90},
                                         HueCase{359.99997f, 359.99997f - 360.0f}));

struct NumberCase {
  float in;
  std::string out;
};

class CssNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(CssNumber, Writes) { EXPECT_EQ(css_number(GetParam().in), GetParam().out) << GetParam().in; }

// Four decimals, trailing zeros dropped: 0.99996 gives 1, 0.00005 rounds up to 0.0001, tiny
// negatives print "-0", and large values never take an exponent.
INSTANTIATE_TEST_SUITE_P(Table, CssNumber,
                         testing::Values(NumberCase{0, "0"}, NumberCase{-0.0f, "-0"}, NumberCase{1, "1"},
                                         NumberCase{0.99996f, "1"}, NumberCase{0.5f, "0.5"},
                                         NumberCase{0.50004f, "0.5"}, NumberCase{0.1853f, "0.1853"},
                                         NumberCase{0.00005f, "0.0001"}, NumberCase{-0.00001f, "-0"},
                                         NumberCase{359.99997f - 360.0f, "-0"}, NumberCase{-110, "-110"},
                                         NumberCase{123.45678f, "123.4568"}, NumberCase{0.01f, "0.01"},
                                         NumberCase{100000, "100000"}, NumberCase{1e12f, "1000000000000"}));

// A text label makes a named swatch; lightness 1 with no chroma writes as pure white.
TEST(SwatchStep, NamedLabelFromText) {
  const SwatchStep white = SwatchStep::from_label("White", 1, 0, 0);
  EXPECT_EQ(white.label, SwatchLabel(SwatchLabel::Named{"White"}));
  EXPECT_EQ(white.label.display(), "White");
  EXPECT_EQ(white.css, "oklch(1 0 0)");
  EXPECT_EQ(white.hex, "#ffffff");
}

// Step labels compare by value, so 300 is not 30.
TEST(SwatchStep, StepLabelFromNumber) {
  const SwatchStep step = SwatchStep::from_label(300, 0.5f, 0.1f, 250);
  EXPECT_EQ(step.label, SwatchLabel(SwatchLabel::Step{300}));
  EXPECT_TRUE(step.label.is_step(300));
  EXPECT_FALSE(step.label.is_step(30));
  EXPECT_EQ(step.label.display(), "300");
  // The text carries the wrapped hue, the record the hue as given.
  EXPECT_EQ(step.css, "oklch(0.5 0.1 -110)");
  EXPECT_EQ(step.h, 250.0f);
}

// Width 6 and fill '*' are set, yet both labels print bare.
TEST(SwatchLabel, StreamWidthAndFillAreNotApplied) {
  std::ostringstream out;
  out << std::setw(6) << std::setfill('*') << SwatchLabel(SwatchLabel::Step{300}) << '|' << std::setw(8)
      << SwatchLabel(SwatchLabel::Named{"White"}) << '|';
  EXPECT_EQ(out.str(), "300|White|");
}

// Lightness 0.01 with no chroma still rounds to pure black in hex.
TEST(SwatchStep, PureBlackForeground) {
  const SwatchStep black = SwatchStep::from_label("Black", 0.01f, 0, 0);
  EXPECT_EQ(black.css, "oklch(0.01 0 0)");
  EXPECT_EQ(black.hex, "#000000");
}

}  // namespace
}  // namespace morvane::palette
