#pragma once
// Ten-step light and dark palettes from one colour.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "morvane/audit/foreground.h"
#include "morvane/color/space.h"
#include "morvane/palette/swatch.h"

namespace morvane::palette {

using Scale = std::array<float, 10>;

inline constexpr std::array<std::uint16_t, 10> STEP_LABELS = {50,  100, 200, 300, 400,
                                                              500, 600, 700, 800, 900};
inline constexpr Scale LIGHT_SCALE = {0.97f, 0.91f, 0.83f, 0.76f, 0.67f, 0.55f, 0.45f, 0.32f, 0.22f, 0.15f};
inline constexpr Scale DARK_SCALE = {0.21f, 0.25f, 0.3f, 0.37f, 0.46f, 0.55f, 0.66f, 0.77f, 0.87f, 0.94f};
inline constexpr std::array<float, 10> CHROMA_CURVE = {0.12f, 0.35f, 0.65f, 0.8f,  0.92f,
                                                       1.0f,  0.92f, 0.8f,  0.65f, 0.5f};
// (1 - t)^2 and -t^3 for t = i / 9, as the float values the scales were tuned with (a few lie
// an ulp or two from the nearest float to the exact fraction).
inline constexpr Scale LIFT_WEIGHTS = {1.0f,        0.79012346f, 0.60493827f, 0.4444444f,   0.308642f,
                                       0.19753084f, 0.1111111f,  0.04938271f, 0.012345677f, 0.0f};
inline constexpr Scale DEEPEN_WEIGHTS = {-0.0f,         -0.0013717421f, -0.010973937f, -0.03703704f,
                                         -0.087791495f, -0.1714678f,    -0.29629633f,  -0.47050756f,
                                         -0.70233196f,  -1.0f};

struct PaletteOptions {
  std::optional<color::Oklch> white;  // a white foreground candidate
  std::optional<color::Oklch> black;  // a black foreground candidate
  float lift = 0;                     // raises the light end of the scale
  float deepen = 0;                   // lowers the dark end of the scale
};

struct Palette {
  std::vector<audit::Swatch> swatches;  // in label order
};

// The chroma limit of the step rules: a bisection from 0 to 0.4 whose probes test clamped
// channels, so every lightness and hue that give numbers yield 0.39999962.
float max_in_gamut_chroma(float l, float h);

// Audits each step against the palette's steps 900 and 50 and the optional candidates.
// Ends the process when the steps lack a 900 or a 50.
Palette assemble_palette(std::vector<SwatchStep> steps, const std::optional<color::Oklch>& white,
                         const std::optional<color::Oklch>& black);

// The light rule: one step per entry shared by the labels, the scale and `curve`.
Palette generate_palette_with_scale(color::Oklch base, const Scale& scale, std::span<const float> curve,
                                    const std::optional<color::Oklch>& white,
                                    const std::optional<color::Oklch>& black, float lift, float deepen);

// The dark rule: steps 50 to 400 spread between 0.21 and the base lightness, 600 to 900
// between it and 0.94.
Palette generate_dark_palette(color::Oklch base, const Scale& scale, const std::optional<color::Oklch>& white,
                              const std::optional<color::Oklch>& black, float lift, float deepen);

}  // namespace morvane::palette
