#pragma once
// The colour engine's entry points: one colour in, a light and a dark palette out.
#include "morvane/color/error.h"
#include "morvane/color/input.h"
#include "morvane/palette/generator.h"

namespace morvane::api {

struct PaletteSet {
  palette::Palette light;
  palette::Palette dark;
};

color::Result<PaletteSet> generate_pair(color::ColorInput input, const palette::Scale& light_scale,
                                        const palette::Scale& dark_scale,
                                        const palette::PaletteOptions& options);

// The built-in scales, no foreground candidates, no lift or deepen.
color::Result<PaletteSet> generate_brand_pair(color::ColorInput input);

}  // namespace morvane::api
