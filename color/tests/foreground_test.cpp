/*
 * Exercises get_best_foreground, which picks a text colour reaching 4.5 on a background: the dark
 * candidate is tried before the light one, a white override before a black one, and pure white or
 * pure black serve when nothing supplied passes. It also checks that audit_swatch copies the
 * background step and stores the rounded contrast of that pick.
 */
#include "morvane/audit/foreground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvane::audit {
namespace {

using palette::SwatchStep;

// A grey step: zero chroma and hue, so only lightness sets its luminance.
SwatchStep grey(std::uint16_t label, float l) { return SwatchStep::from_label(label, l, 0, 0); }

// Luminance about 0.179: black and white both reach 4.5 on it, by a hair.
constexpr float kBothPass = 0.5636f;

// Black passes on this background, so it is taken although white would pass too, and the ratio
// sits just above 4.5.
TEST(BestForeground, DarkCandidateWinsWhenBothPass) {
  const SwatchStep background = grey(500, kBothPass);
  const auto pick = get_best_foreground(background, grey(900, 0), grey(50, 1), std::nullopt, std::nullopt);
  EXPECT_EQ(pick.source, ForegroundSource::DarkCandidate);
  EXPECT_EQ(pick.foreground.label, palette::SwatchLabel(palette::SwatchLabel::Step{900}));
  EXPECT_EQ(pick.foreground.l, 0.0f);
  EXPECT_GE(pick.ratio, 4.5f);
  EXPECT_LT(pick.ratio, 4.6f);
}

TEST(BestForeground, CandidatesGoByLabelNotByLightness) {
  // In a dark palette step 900 is the lightest; it is still tried first.
  const auto pick =
      get_best_foreground(grey(500, kBothPass), grey(900, 1), grey(50, 0), std::nullopt, std::nullopt);
  EXPECT_EQ(pick.source, ForegroundSource::DarkCandidate);
  EXPECT_EQ(pick.foreground.l, 1.0f);
}

// Lightness 0.3 on 0.25 stays far below 4.5, so step 50 is used.
TEST(BestForeground, LightCandidateWhenTheDarkOneFails) {
  const auto pick =
      get_best_foreground(grey(500, 0.25f), grey(900, 0.3f), grey(50, 0.97f), std::nullopt, std::nullopt);
  EXPECT_EQ(pick.source, ForegroundSource::LightCandidate);
  EXPECT_EQ(pick.foreground.label.display(), "50");
}

// Candidates equal to the background give ratio 1 and fail, leaving the overrides; the chosen
// override is labelled White whatever its own name.
TEST(BestForeground, WhiteOverrideBeatsBlackOverride) {
  const SwatchStep background = grey(500, kBothPass);
  const auto pick =
      get_best_foreground(background, background, background, SwatchStep::from_label("W", 1, 0, 0),
                          SwatchStep::from_label("K", 0, 0, 0));
  EXPECT_EQ(pick.source, ForegroundSource::WhiteOverride);
  EXPECT_EQ(pick.foreground.label.display(), "White");
  EXPECT_EQ(pick.foreground.l, 1.0f);
}

// White at 0.95 on 0.9 fails; the black override keeps its own lightness and hue but is labelled
// Black.
TEST(BestForeground, BlackOverrideWhenWhiteFails) {
  const SwatchStep background = grey(500, 0.9f);
  const auto pick =
      get_best_foreground(background, background, background, SwatchStep::from_label("W", 0.95f, 0, 0),
                          SwatchStep::from_label("K", 0.2f, 0.01f, 30));
  EXPECT_EQ(pick.source, ForegroundSource::BlackOverride);
  EXPECT_EQ(pick.foreground.label.display(), "Black");
  EXPECT_EQ(pick.foreground.l, 0.2f);
  EXPECT_EQ(pick.foreground.h, 30.0f);
}

TEST(BestForeground, WhiteOverrideIsTakenAsTheLighterColour) {
  // A "white" darker than the background would contrast well the other way round, but fails.
  const SwatchStep background = grey(500, 0.95f);
  const auto pick = get_best_foreground(background, background, background,
                                        SwatchStep::from_label("W", 0.1f, 0, 0), std::nullopt);
  EXPECT_EQ(pick.source, ForegroundSource::PureBlack);
}

TEST(BestForeground, PureWhiteOnDarkerAndPureBlackOnLighterBackgrounds) {
  struct Case {
    float background_l;  // luminance 0.125, then 0.216
    ForegroundSource source;
    const char* css;
    const char* hex;
    const char* label;
  };
  for (const Case& c : {Case{0.5f, ForegroundSource::PureWhite, "oklch(1 0 0)", "#ffffff", "White"},
                        Case{0.6f, ForegroundSource::PureBlack, "oklch(0.01 0 0)", "#000000", "Black"}}) {
    const SwatchStep background = grey(500, c.background_l);
    const auto pick = get_best_foreground(background, background, background, std::nullopt, std::nullopt);
    EXPECT_EQ(pick.source, c.source) << c.background_l;
    EXPECT_EQ(pick.foreground.css, c.css);
    EXPECT_EQ(pick.foreground.hex, c.hex);
    EXPECT_EQ(pick.foreground.label.display(), c.label);
  }
}

// A NaN lightness makes every ratio fail, which the function treats as impossible, ending the
// process with status 101 and this message.
TEST(BestForegroundDeathTest, BackgroundWithoutLuminanceBreaksTheInvariant) {
  const SwatchStep broken = grey(500, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EXIT(
      get_best_foreground(broken, broken, broken, std::nullopt, std::nullopt), testing::ExitedWithCode(101),
      "^tessaril: internal error: entered unreachable code: Pure white and pure black both failed AA");
}

// The stored ratio is the pick's ratio rounded to hundredths, and this background is chosen so
// that rounding changes the value.
TEST(AuditSwatch, KeepsTheStepAndRecomputesTheRoundedContrast) {
  const SwatchStep step = SwatchStep::from_label(500, kBothPass, 0.02f, 100);
  const SwatchStep dark = grey(900, 0);
  const auto pick = get_best_foreground(step, dark, grey(50, 1), std::nullopt, std::nullopt);
  const Swatch swatch = audit_swatch(step, dark, grey(50, 1), std::nullopt, std::nullopt);
  EXPECT_EQ(swatch.hex, step.hex);
  EXPECT_EQ(swatch.css, step.css);
  EXPECT_EQ(swatch.label, step.label);
  EXPECT_EQ(swatch.l, step.l);
  EXPECT_EQ(swatch.c, step.c);
  EXPECT_EQ(swatch.h, step.h);
  EXPECT_EQ(swatch.rgb, step.rgb);
  EXPECT_EQ(swatch.foreground.hex, dark.hex);
  EXPECT_EQ(swatch.foreground_source, ForegroundSource::DarkCandidate);
  EXPECT_EQ(swatch.contrast.ratio, roundf(pick.ratio * 100.0f) / 100.0f);
  EXPECT_NE(swatch.contrast.ratio, pick.ratio);
  EXPECT_EQ(swatch.contrast.level, "AA");
}

}  // namespace
}  // namespace morvane::audit
