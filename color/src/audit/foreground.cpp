/*
 * Chooses a foreground for a palette step by trying candidates in a fixed order and taking the
 * first whose unrounded contrast reaches 4.5; audit_swatch then copies the step's fields and
 * records a recomputed, rounded contrast against that foreground.
 */
#include "morvane/audit/foreground.h"

#include "morvane/invariant.h"

namespace morvane::audit {
namespace {

constexpr float kAaRatio = 4.5f;

// A ratio that is not a number never passes.
bool passes(float ratio) { return ratio >= kAaRatio; }

float luminance(const palette::SwatchStep& step) { return relative_luminance(step.oklch()); }

palette::SwatchStep renamed(std::string_view name, const palette::SwatchStep& step) {
  return palette::SwatchStep::from_label(name, step.l, step.c, step.h);
}

}  // namespace

ForegroundRecommendation get_best_foreground(const palette::SwatchStep& background,
                                             const palette::SwatchStep& dark,
                                             const palette::SwatchStep& light,
                                             const std::optional<palette::SwatchStep>& white,
                                             const std::optional<palette::SwatchStep>& black) {
  // The background's luminance is computed once and reused for every candidate below.
  const float yb = luminance(background);
  if (const float rd = contrast_ratio(yb, luminance(dark)); passes(rd)) {
    return {dark, rd, ForegroundSource::DarkCandidate};
  }
  if (const float rl = contrast_ratio(yb, luminance(light)); passes(rl)) {
    return {light, rl, ForegroundSource::LightCandidate};
  }
  if (white) {
    // The white candidate is taken as the lighter colour, whatever it is.
    if (const float rw = (luminance(*white) + 0.05f) / (yb + 0.05f); passes(rw)) {
      return {renamed("White", *white), rw, ForegroundSource::WhiteOverride};
    }
  }
  // The black candidate is taken as the darker colour; one lighter than the background gives a
  // ratio below 1 and fails.
  if (black) {
    if (const float rk = (yb + 0.05f) / (luminance(*black) + 0.05f); passes(rk)) {
      return {renamed("Black", *black), rk, ForegroundSource::BlackOverride};
    }
  }
  // 0.050001: 0.05 plus the luminance of the pure black below.
  const float pw = 1.05f / (yb + 0.05f);
  const float pk = (yb + 0.05f) / 0.050001f;
  // When both pass, the higher ratio wins and a tie goes to white: yb = 0.05 gives 10.5 against
  // about 2, while yb = 0.5 gives about 1.9 against about 11.
  if (passes(pw) && pw >= pk) {
    return {palette::SwatchStep::from_label("White", 1.0f, 0.0f, 0.0f), pw, ForegroundSource::PureWhite};
  }
  if (passes(pk)) {
    return {palette::SwatchStep::from_label("Black", 0.01f, 0.0f, 0.0f), pk, ForegroundSource::PureBlack};
  }
  // The two ratios multiply to 1.05 / 0.050001, about 21, so for a luminance in 0..1 the larger is
  // at least about 4.58 and a branch above returns; a not-a-number luminance fails both.
  invariant_broken(
      "entered unreachable code: Pure white and pure black both failed AA — impossible for valid sRGB "
      "colors");
}

Swatch audit_swatch(const palette::SwatchStep& step, const palette::SwatchStep& dark,
                    const palette::SwatchStep& light, const std::optional<palette::SwatchStep>& white,
                    const std::optional<palette::SwatchStep>& black) {
  ForegroundRecommendation recommendation = get_best_foreground(step, dark, light, white, black);
  // The Swatch keeps this rounded, order-independent ratio, not the recommendation's unrounded
  // one.
  ContrastResult contrast = calculate_contrast_low_level(step.oklch(), recommendation.foreground.oklch());
  return {step.hex,
          step.css,
          step.label,
          step.l,
          step.c,
          step.h,
          step.rgb,
          std::move(recommendation.foreground),
          recommendation.source,
          std::move(contrast)};
}

}  // namespace morvane::audit
