/*
 * Tests the palette generator: the in-gamut chroma ceiling, the ten labelled light and dark steps,
 * their chroma, wrapped hue and lightness spread, and how assembly of swatches ends the process
 * when a palette lacks its 50 or 900 step. The helpers light_of and dark_of fix the scale and
 * curve and leave both option candidates empty, so each test varies only the base colour, lift and
 * deepen. Expectations are mostly exact float equalities, so they pin the engine's arithmetic
 * order as well as its results.
 */
#include "morvane/palette/generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvane::palette {
namespace {

// The value max_in_gamut_chroma is expected to give for any lightness and hue that are numbers;
// tests below scale it rather than restating it.
constexpr float kLimit = 0.39999962f;

// Out-of-range lightness (1.5, 0) and a negative hue still give the same ceiling; only a NaN
// lightness drops it to 0.
TEST(MaxInGamutChroma, IsTheBisectionCeilingForEveryColourWithNumbers) {
  for (const auto& [l, h] :
       {std::pair{0.5f, 0.0f}, {0.99f, 250.0f}, {1.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, -110.0f}}) {
    EXPECT_EQ(max_in_gamut_chroma(l, h), kLimit) << l << " " << h;
  }
  EXPECT_EQ(max_in_gamut_chroma(std::numeric_limits<float>::quiet_NaN(), 0), 0.0f);
}

// Light palette from the standard scale and chroma curve, with no option candidates; lift and
// deepen default to 0.
Palette light_of(color::Oklch base, float lift = 0, float deepen = 0) {
  return generate_palette_with_scale(base, LIGHT_SCALE, CHROMA_CURVE, std::nullopt, std::nullopt, lift,
                                     deepen);
}

// Dark palette with no option candidates; the scale can be swapped to test flat spreads.
Palette dark_of(color::Oklch base, const Scale& scale = DARK_SCALE, float lift = 0, float deepen = 0) {
  return generate_dark_palette(base, scale, std::nullopt, std::nullopt, lift, deepen);
}

TEST(PaletteRules, LabelsRunFiftyToNineHundred) {
  for (const Palette& palette : {light_of({0.6f, 0.1f, 40}), dark_of({0.6f, 0.1f, 40})}) {
    ASSERT_EQ(palette.swatches.size(), STEP_LABELS.size());
    for (std::size_t i = 0; i < STEP_LABELS.size(); ++i)
      EXPECT_TRUE(palette.swatches[i].label.is_step(STEP_LABELS[i]));
  }
}

TEST(PaletteRules, GreyBaseGivesGreySteps) {
  for (const Palette& palette : {light_of({0.6f, 0, 0}), dark_of({0.6f, 0, 0})}) {
    for (const auto& swatch : palette.swatches) EXPECT_EQ(swatch.c, 0.0f) << swatch.label;
  }
}

// Step 500 (index 5) keeps the base chroma 0.5 as given, while every other step takes its curve
// entry times 95% of the ceiling, in both light and dark palettes.
TEST(PaletteRules, FullChromaBaseGivesTheCurveTimesTheLimit) {
  const Palette light = light_of({0.6f, 0.5f, 140});
  const Palette dark = dark_of({0.6f, 0.5f, 140});
  for (std::size_t i = 0; i < 10; ++i) {
    const float expected = i == 5 ? 0.5f : CHROMA_CURVE[i] * (kLimit * 0.95f);
    EXPECT_EQ(light.swatches[i].c, expected) << i;
    EXPECT_EQ(dark.swatches[i].c, expected) << i;
  }
}

// Hue 250 wraps to 250 - 360 = -110, both in the stored hue and at the end of the CSS text.
TEST(PaletteRules, EveryStepTakesTheWrappedHue) {
  for (const Palette& palette : {light_of({0.6f, 0.1f, 250}), dark_of({0.6f, 0.1f, 250})}) {
    for (const auto& swatch : palette.swatches) {
      EXPECT_EQ(swatch.h, -110.0f) << swatch.label;
      EXPECT_TRUE(swatch.css.ends_with(" -110)")) << swatch.css;
    }
  }
}

// Lightness 1.2 is above 1, yet step 500 keeps it and prints it unclamped.
TEST(PaletteRules, StepFiveHundredIsTheBaseUnclamped) {
  const color::Oklch base{1.2f, 0.05f, 30};
  for (const Palette& palette : {light_of(base), dark_of(base)}) {
    EXPECT_EQ(palette.swatches[5].l, 1.2f);
    EXPECT_EQ(palette.swatches[5].css, "oklch(1.2 0.05 30)");
  }
}

// Full lift takes step 50 the whole gap from base 0.55 up to 0.99 (spelled as that sum to match
// exactly) and leaves 900 alone; full deepen sets 900 to 0.01 and leaves 50 alone.
TEST(PaletteRules, LiftRaisesTheLightEndAndDeepenLowersTheDarkEnd) {
  const color::Oklch base{0.55f, 0.1f, 30};
  const Palette plain = light_of(base);
  const Palette lifted = light_of(base, 1, 0);
  EXPECT_EQ(lifted.swatches[0].l, (0.99f - 0.55f) + 0.55f);
  EXPECT_EQ(lifted.swatches[9].l, plain.swatches[9].l);
  const Palette deepened = light_of(base, 0, 1);
  EXPECT_EQ(deepened.swatches[9].l, 0.01f);
  EXPECT_EQ(deepened.swatches[0].l, plain.swatches[0].l);
}

// Dark steps run from 0.21 at 50 up to 0.94 at 900, each strictly above the one before.
TEST(PaletteRules, DarkRuleSpreadsBetweenItsAnchorsAndTheBase) {
  const Palette dark = dark_of({0.7f, 0.1f, 30});
  EXPECT_EQ(dark.swatches[0].l, 0.21f);
  EXPECT_EQ(dark.swatches[9].l, 0.94f);
  for (std::size_t i = 1; i < 10; ++i) EXPECT_GT(dark.swatches[i].l, dark.swatches[i - 1].l) << i;
}

// With a flat scale and base 0.71, steps 50..500 rise by (0.71 - 0.21) / 5 = 0.1 and steps
// 500..900 by (0.94 - 0.71) / 4 = 0.0575.
TEST(PaletteRules, DarkRuleSpreadsEvenlyWhereTheScaleIsFlat) {
  Scale flat;
  flat.fill(0.5f);
  const Palette dark = dark_of({0.71f, 0.1f, 30}, flat);
  const float expected[] = {0.21f, 0.31f, 0.41f, 0.51f, 0.61f, 0.71f, 0.7675f, 0.825f, 0.8825f, 0.94f};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(dark.swatches[i].l, expected[i], 1e-6) << i;
}

// A NaN lift on the light palette or NaN deepen on the dark one must still give ten numeric
// lightnesses, none audited as Fail.
TEST(PaletteRules, ScalesWithoutNumbersStillGiveAuditedSteps) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  for (const Palette& palette :
       {light_of({0.6f, 0.1f, 30}, kNan, 0), dark_of({0.6f, 0.1f, 30}, DARK_SCALE, 0, kNan)}) {
    ASSERT_EQ(palette.swatches.size(), 10u);
    for (const auto& swatch : palette.swatches) {
      EXPECT_FALSE(std::isnan(swatch.l)) << swatch.label;
      EXPECT_NE(swatch.contrast.level, "Fail") << swatch.label;
    }
  }
}

// A lift of 100 collapses the dark scale after clamping; the spread must not divide by its zero
// width.
TEST(PaletteRules, FlatDarkScaleAfterTheClampIsNoDivisionByZero) {
  const Palette dark = dark_of({0.6f, 0.1f, 30}, DARK_SCALE, 100, 0);
  for (const auto& swatch : dark.swatches) EXPECT_FALSE(std::isnan(swatch.l)) << swatch.label;
}

// A three-entry curve yields no 900 step; the exit is 101 and the anchored pattern requires
// exactly the prefixed message and one newline.
TEST(AssemblePaletteDeathTest, ShortCurveLacksTheDarkCandidate) {
  const float curve[] = {0.1f, 0.2f, 0.3f};
  EXPECT_EXIT(
      generate_palette_with_scale({0.5f, 0.1f, 0}, LIGHT_SCALE, curve, std::nullopt, std::nullopt, 0, 0),
      testing::ExitedWithCode(101),
      "^tessaril: internal error: Palette must contain a 900 step to act as a dark candidate\n$");
}

// Only a 900 step is given, so assembly ends the process over the missing 50.
TEST(AssemblePaletteDeathTest, MissingFiftyLacksTheLightCandidate) {
  std::vector<SwatchStep> steps{SwatchStep::from_label(900, 0.2f, 0, 0)};
  EXPECT_EXIT(assemble_palette(std::move(steps), std::nullopt, std::nullopt), testing::ExitedWithCode(101),
              "Palette must contain a 50 step to act as a light candidate");
}

TEST(AssemblePalette, OptionCandidatesAreRenamedWithWrappedHue) {
  // A mid-grey palette: neither its 900 nor its 50 passes on step 500.
  std::vector<SwatchStep> steps{SwatchStep::from_label(50, 0.6f, 0, 0),
                                SwatchStep::from_label(500, 0.5f, 0, 0),
                                SwatchStep::from_label(900, 0.4f, 0, 0)};
  // The first option candidate, hue 300, is renamed White and its hue wrapped to 300 - 360 = -60.
  const Palette palette = assemble_palette(std::move(steps), color::Oklch{0.99f, 0.01f, 300}, std::nullopt);
  const auto& middle = palette.swatches[1];
  EXPECT_EQ(middle.foreground_source, audit::ForegroundSource::WhiteOverride);
  EXPECT_EQ(middle.foreground.label.display(), "White");
  EXPECT_EQ(middle.foreground.h, -60.0f);
}

}  // namespace
}  // namespace morvane::palette
