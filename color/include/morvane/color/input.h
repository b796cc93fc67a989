#pragma once
// A colour as the caller has it, and its conversion to OKLCH.
#include <cstdint>
#include <string>
#include <variant>

#include "morvane/color/error.h"
#include "morvane/color/space.h"

namespace morvane::color {

class ColorInput {
 public:
  // CSS colour text, as the parser accepts it.
  struct Css {
    std::string text;
  };
  // sRGB bytes.
  struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
  };
  // Hue in degrees; saturation and lightness as fractions.
  struct Hsl {
    float h = 0;
    float s = 0;
    float l = 0;
  };
  using Value = std::variant<Css, Rgb, Hsl, color::Oklch>;

  ColorInput(Css css) : value_(std::move(css)) {}
  ColorInput(Rgb rgb) : value_(rgb) {}
  ColorInput(Hsl hsl) : value_(hsl) {}
  ColorInput(color::Oklch oklch) : value_(oklch) {}

  const Value& value() const { return value_; }

  // The colour in OKLCH. Fails for CSS text the parser rejects, and for any colour whose
  // components or light channels are not numbers (it could not be audited); the error then
  // holds the CSS text exactly as given, or a rendering of the other forms.
  Result<color::Oklch> to_oklch() const;

 private:
  Value value_;
};

}  // namespace morvane::color
