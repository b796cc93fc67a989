/*
 * Turns any of the four ColorInput forms into an Oklch colour, or into a ColorError naming the
 * input. convert visits the stored variant. CSS text goes through css::parse, and byte RGB and HSL
 * become unit-range sRGB, then all three pass through oklch_from_srgb, while an Oklch value is
 * returned as it is. to_oklch then rejects any result that usable finds without numbers. Only in
 * that case does describe build the error text from the same variant.
 */
#include "morvane/color/input.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "morvane/color/css.h"
#include "morvane/color/output.h"

namespace morvane::color {
namespace {

// Merges several lambdas into one callable, so std::visit picks the overload that matches the
// active alternative.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14, used for fuzzing).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

Oklch oklch_from_srgb(color::Rgb srgb) {
  const Oklab lab = srgb_to_oklab(srgb);
  const float l = lab.l < 0.0f ? 0.0f : (lab.l > 1.0f ? 1.0f : lab.l);
  float c = hypotf(lab.a, lab.b);
  // A chroma that is not a number is zeroed, and a bad hue is left for usable to reject.
  if (std::isnan(c)) c = 0.0f;
  // Adding pi to atan2 of the negated axes moves the angle from -180..180 into 0..360 degrees, and
  // 57.29578 is degrees per radian.
  const float h = (atan2f(-lab.b, -lab.a) + 3.1415927f) * 57.29578f;
  return {l, c, h};
}

// Every later step (hex, luminance, contrast) needs numbers: refuse what would not give them.
bool usable(Oklch color) {
  if (!std::isfinite(color.l) || !std::isfinite(color.c) || !std::isfinite(color.h)) return false;
  const color::Rgb linear = oklch_to_linear_srgb(color);
  return !std::isnan(linear.r) && !std::isnan(linear.g) && !std::isnan(linear.b);
}

std::string shortest(float x) {
  char buffer[64];
  // to_chars with no format writes the shortest text that reads back as the same float, so 0.5f
  // prints as 0.5 and not as 0.500000.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string describe(const ColorInput::Value& value) {
  return std::visit(Overloaded{[](const ColorInput::Css& css) { return css.text; },
                               [](const ColorInput::Rgb& rgb) {
                                 return "rgb(" + std::to_string(rgb.r) + " " + std::to_string(rgb.g) + " " +
                                        std::to_string(rgb.b) + ")";
                               },
                               [](const ColorInput::Hsl& hsl) {
                                 return "hsl(" + shortest(hsl.h) + " " + shortest(hsl.s) + " " +
                                        shortest(hsl.l) + ")";
                               },
                               [](const Oklch& oklch) {
                                 return "oklch(" + shortest(oklch.l) + " " + shortest(oklch.c) + " " +
                                        shortest(oklch.h) + ")";
                               }},
                    value);
}

std::optional<Oklch> convert(const ColorInput::Value& value) {
  return std::visit(Overloaded{[](const ColorInput::Css& css) -> std::optional<Oklch> {
                                 const auto srgb = css::parse(css.text);
                                 if (!srgb) return std::nullopt;
                                 return oklch_from_srgb(*srgb);
                               },
                               [](const ColorInput::Rgb& rgb) -> std::optional<Oklch> {
                                 // Bytes scale to 0..1, so 255 gives 1.0 and 51 gives 0.2.
                                 return oklch_from_srgb({rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f});
                               },
                               [](const ColorInput::Hsl& hsl) -> std::optional<Oklch> {
                                 return oklch_from_srgb(hsl_to_srgb(hsl.h, hsl.s, hsl.l));
                               },
                               [](const Oklch& oklch) -> std::optional<Oklch> { return oklch; }},
                    value);
}

}  // namespace

Result<Oklch> ColorInput::to_oklch() const {
  const std::optional<Oklch> converted = convert(value_);
  if (!converted || !usable(*converted)) return ColorError{describe(value_)};
  return *converted;
}

}  // namespace morvane::color
