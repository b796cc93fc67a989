/*
 * Converts the caller's colour to OKLCH once and derives both palettes from that single base, so a
 * failed conversion yields an error without either palette being built.
 */
#include "morvane/api/generate.h"

namespace morvane::api {

color::Result<PaletteSet> generate_pair(color::ColorInput input, const palette::Scale& light_scale,
                                        const palette::Scale& dark_scale,
                                        const palette::PaletteOptions& options) {
  color::Result<color::Oklch> base = input.to_oklch();
  if (!base) return std::move(base).error();
  // Only the light rule takes the chroma curve; both rules share the options' white and black
  // candidates, lift and deepen.
  return PaletteSet{
      palette::generate_palette_with_scale(*base, light_scale, palette::CHROMA_CURVE, options.white,
                                           options.black, options.lift, options.deepen),
      palette::generate_dark_palette(*base, dark_scale, options.white, options.black, options.lift,
                                     options.deepen),
  };
}

color::Result<PaletteSet> generate_brand_pair(color::ColorInput input) {
  // Default options: no foreground candidates, and lift and deepen of 0.
  return generate_pair(std::move(input), palette::LIGHT_SCALE, palette::DARK_SCALE,
                       palette::PaletteOptions{});
}

}  // namespace morvane::api
