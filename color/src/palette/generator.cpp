/*
 * Builds a palette of labelled swatch steps from one base Oklch colour and hands each step to the
 * audit. prepare computes once the wrapped base hue and the caller's lightness scale shifted by
 * the lift and deepen weights. It also finds how saturated the base is relative to the widest
 * chroma its lightness and hue allow. generate_palette_with_scale and generate_dark_palette turn
 * this into a lightness and chroma for each step by different rules, and each uses the base colour
 * unchanged as the step labelled 500. assemble_palette then audits every step against the 900 and
 * 50 steps and the optional white and black candidates.
 */
#include "morvane/palette/generator.h"

#include <algorithm>
#include <cmath>

#include "morvane/color/output.h"
#include "morvane/invariant.h"

namespace morvane::palette {
namespace {

constexpr std::uint16_t kBaseLabel = 500;
constexpr std::size_t kBaseIndex = 5;
constexpr float kLightAnchor = 0.55f;
constexpr float kDarkLow = 0.21f;
constexpr float kDarkHigh = 0.94f;

// Lightness of a step. A value that is not a number (from a caller's scale, lift or deepen)
// counts as below the range, so no step reaches the audit without a number.
float clamp_lightness(float l) {
  if (!(l >= 0.01f)) return 0.01f;
  if (l > 0.99f) return 0.99f;
  return l;
}

// What both rules derive from the base colour.
struct Preparation {
  float hue;
  Scale adjusted;
  float ratio;
};

Preparation prepare(color::Oklch base, const Scale& scale, float lift, float deepen) {
  Preparation prep{wrap_hue(base.h), {}, 0.0f};
  for (std::size_t i = 0; i < scale.size(); ++i) {
    prep.adjusted[i] = clamp_lightness(scale[i] + (lift * LIFT_WEIGHTS[i] + deepen * DEEPEN_WEIGHTS[i]));
  }
  const float limit = max_in_gamut_chroma(base.l, prep.hue);
  // A limit near zero leaves ratio at 0, so every generated step gets zero chroma. Otherwise a
  // base chroma of 0.1 against a limit of 0.2 gives 0.5; the ratio is capped at 1, and a NaN
  // quotient counts as 1.
  if (limit > 0.001f) {
    const float quotient = base.c / limit;
    prep.ratio = std::isnan(quotient) ? 1.0f : std::min(quotient, 1.0f);
  }
  return prep;
}

SwatchStep make_step(std::uint16_t label, float l, float curve, const Preparation& prep) {
  // Scales the widest chroma at this step's own lightness by 0.95, the base ratio and the curve
  // entry, so a limit of 0.2, a ratio of 0.5 and a curve of 1 give 0.095.
  const float c = curve * ((max_in_gamut_chroma(l, prep.hue) * 0.95f) * prep.ratio);
  return SwatchStep::from_label(label, l, c, prep.hue);
}

SwatchStep base_step(color::Oklch base, const Preparation& prep) {
  return SwatchStep::from_label(kBaseLabel, base.l, base.c, prep.hue);
}

// Where position `i` of the adjusted scale lies between its entries `from` and `to`, 0 to 1.
// A span the clamp has flattened to nothing spreads the positions evenly instead.
float share(const Scale& d, std::size_t i, std::size_t from, std::size_t to) {
  const float span = d[to] - d[from];
  if (span == 0.0f) {
    // If clamping made d[0] equal d[5], position 2 of the span 0..5 gets 0.4.
    return static_cast<float>(i - from) / static_cast<float>(to - from);
  }
  return (d[i] - d[from]) / span;
}

std::optional<SwatchStep> named_candidate(std::string_view name, const std::optional<color::Oklch>& color) {
  if (!color) return std::nullopt;
  return SwatchStep::from_label(name, color->l, color->c, wrap_hue(color->h));
}

}  // namespace

float max_in_gamut_chroma(float l, float h) {
  const float radians = h * 0.017453292f;
  const float sine = sinf(radians);
  const float cosine = cosf(radians);
  float lo = 0.0f;
  float hi = 0.4f;
  // Bisects 0..0.4: a probe that passes the channel test raises lo and one that fails lowers hi.
  // After 20 halvings, lo is a passing chroma within 0.4/2^20 of hi.
  for (int round = 0; round < 20; ++round) {
    const float mid = (lo + hi) * 0.5f;
    const color::Rgb linear = color::oklab_to_linear_srgb({l, mid * cosine, mid * sine});
    bool inside = true;
    for (float channel : {linear.r, linear.g, linear.b}) {
      const float clamped = color::clamp_unit(channel);
      inside = inside && clamped >= -0.001f && clamped <= 1.001f;
    }
    if (inside) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

Palette assemble_palette(std::vector<SwatchStep> steps, const std::optional<color::Oklch>& white,
                         const std::optional<color::Oklch>& black) {
  const auto dark =
      std::find_if(steps.begin(), steps.end(), [](const SwatchStep& s) { return s.label.is_step(900); });
  // The audit needs the 900 and 50 steps as references, so a step list without either one ends the
  // process instead of returning.
  if (dark == steps.end()) invariant_broken("Palette must contain a 900 step to act as a dark candidate");
  const auto light =
      std::find_if(steps.begin(), steps.end(), [](const SwatchStep& s) { return s.label.is_step(50); });
  if (light == steps.end()) invariant_broken("Palette must contain a 50 step to act as a light candidate");
  const std::optional<SwatchStep> white_candidate = named_candidate("White", white);
  const std::optional<SwatchStep> black_candidate = named_candidate("Black", black);

  Palette palette;
  palette.swatches.reserve(steps.size());
  for (const SwatchStep& step : steps) {
    palette.swatches.push_back(audit::audit_swatch(step, *dark, *light, white_candidate, black_candidate));
  }
  return palette;
}

Palette generate_palette_with_scale(color::Oklch base, const Scale& scale, std::span<const float> curve,
                                    const std::optional<color::Oklch>& white,
                                    const std::optional<color::Oklch>& black, float lift, float deepen) {
  const Preparation prep = prepare(base, scale, lift, deepen);
  // The shortest of labels, scale and curve sets the step count. A curve too short to reach the 50
  // or 900 label ends the process inside assemble_palette.
  const std::size_t count = std::min({STEP_LABELS.size(), prep.adjusted.size(), curve.size()});
  std::vector<SwatchStep> steps;
  steps.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (STEP_LABELS[i] == kBaseLabel) {
      steps.push_back(base_step(base, prep));
      continue;
    }
    // Shifts the scale so the entry 0.55 lands on the base lightness: a base of 0.6 and an entry
    // of 0.9 give 0.95.
    const float l = clamp_lightness((prep.adjusted[i] - kLightAnchor) + base.l);
    steps.push_back(make_step(STEP_LABELS[i], l, curve[i], prep));
  }
  return assemble_palette(std::move(steps), white, black);
}

Palette generate_dark_palette(color::Oklch base, const Scale& scale, const std::optional<color::Oklch>& white,
                              const std::optional<color::Oklch>& black, float lift, float deepen) {
  const Preparation prep = prepare(base, scale, lift, deepen);
  const Scale& d = prep.adjusted;
  const std::size_t last = d.size() - 1;
  std::vector<SwatchStep> steps;
  steps.reserve(STEP_LABELS.size());
  for (std::size_t i = 0; i < STEP_LABELS.size(); ++i) {
    if (i == kBaseIndex) {
      steps.push_back(base_step(base, prep));
      continue;
    }
    // Steps before the base spread from 0.21 up to the base lightness, and steps after it spread
    // from the base up to 0.94, in proportion to share. A share of 0.5 with a base of 0.61 gives
    // 0.21 + 0.5 × 0.4 = 0.41.
    const float l = i < kBaseIndex ? share(d, i, 0, kBaseIndex) * (base.l - kDarkLow) + kDarkLow
                                   : base.l + share(d, i, kBaseIndex, last) * (kDarkHigh - base.l);
    steps.push_back(make_step(STEP_LABELS[i], clamp_lightness(l), CHROMA_CURVE[i], prep));
  }
  return assemble_palette(std::move(steps), white, black);
}

}  // namespace morvane::palette
