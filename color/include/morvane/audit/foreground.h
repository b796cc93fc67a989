#pragma once
// The readable foreground of a palette step, and the step's audit.
#include <optional>

#include "morvane/audit/contrast.h"
#include "morvane/palette/swatch.h"

namespace morvane::audit {

// Which candidate became the foreground, in the order they are tried.
enum class ForegroundSource {
  DarkCandidate,   // the palette's step 900
  LightCandidate,  // the palette's step 50
  WhiteOverride,   // the caller's white
  BlackOverride,   // the caller's black
  PureWhite,
  PureBlack,
};

struct ForegroundRecommendation {
  palette::SwatchStep foreground;
  float ratio;  // unrounded
  ForegroundSource source;
};

// One entry of a palette: a step with its audit.
struct Swatch {
  std::string hex;
  std::string css;
  palette::SwatchLabel label;
  float l;
  float c;
  float h;
  color::Rgb rgb;
  palette::SwatchStep foreground;
  ForegroundSource foreground_source;
  ContrastResult contrast;
};

// The first candidate whose contrast with `background` reaches 4.5: dark, light, white,
// black, then the better of pure white and pure black.
ForegroundRecommendation get_best_foreground(const palette::SwatchStep& background,
                                             const palette::SwatchStep& dark,
                                             const palette::SwatchStep& light,
                                             const std::optional<palette::SwatchStep>& white,
                                             const std::optional<palette::SwatchStep>& black);

Swatch audit_swatch(const palette::SwatchStep& step, const palette::SwatchStep& dark,
                    const palette::SwatchStep& light, const std::optional<palette::SwatchStep>& white,
                    const std::optional<palette::SwatchStep>& black);

}  // namespace morvane::audit
