/*
 * Builds the displayable form of a palette step: a label holding either a step number or a name,
 * and a SwatchStep carrying hex, an oklch() CSS string, the label, the raw l, c, h and the RGB.
 * Every from_label overload ends in the SwatchLabel one, which converts the colour for hex and RGB
 * and prints the CSS numbers through css_number and wrap_hue.
 */
#include "morvane/palette/swatch.h"

#include <charconv>
#include <cmath>

#include "morvane/color/output.h"

namespace morvane::palette {

// A Named label never matches, even when its text spells the number.
bool SwatchLabel::is_step(std::uint16_t number) const {
  const auto* step = std::get_if<Step>(&value_);
  return step != nullptr && step->number == number;
}

std::string SwatchLabel::display() const {
  if (const auto* step = std::get_if<Step>(&value_)) return std::to_string(step->number);
  return std::get<Named>(value_).text;
}

// Maps any hue into (-180, 180]: 270 gives ceil(0.25) = 1 and so -90, 180 stays 180, and -180
// becomes 180.
float wrap_hue(float h) { return h - ceilf(((h + 180.0f) / 360.0f) - 1.0f) * 360.0f; }

namespace {

// The shortest digits that read back to `x`, written out without exponent. (Fixed notation
// of the standard library spells out large values exactly instead: 999999995904, not 1e12.)
std::string shortest_fixed(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  char buffer[32];
  // Without a precision, scientific to_chars gives the shortest digits that read back to x, such
  // as 1.2345e+02 or 5e-03.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  // from_chars refuses a leading plus, so it is stepped over before the exponent is read.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

  std::string out;
  if (mantissa.front() == '-') {
    out = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // For 1.2345e+02, digits is 12345 and point 3, giving 123.45; 5e-03 gives point -2 and 0.005;
  // 1e+01 pads to 10.
  const int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace

// Rounds to four decimals first, so 0.185327 prints as 0.1853.
std::string css_number(float x) { return shortest_fixed(roundf(x * 10000.0f) / 10000.0f); }

SwatchStep SwatchStep::from_label(SwatchLabel label, float l, float c, float h) {
  const color::Oklch color{l, c, h};
  // Only the CSS text wraps the hue; the stored h is kept exactly as given.
  std::string css = "oklch(" + css_number(l) + " " + css_number(c) + " " + css_number(wrap_hue(h)) + ")";
  return {color::oklch_to_hex(color), std::move(css), std::move(label), l, c, h, color::oklch_to_rgb(color)};
}

SwatchStep SwatchStep::from_label(std::string_view name, float l, float c, float h) {
  return from_label(SwatchLabel(SwatchLabel::Named{std::string(name)}), l, c, h);
}

SwatchStep SwatchStep::from_label(std::uint16_t number, float l, float c, float h) {
  return from_label(SwatchLabel(SwatchLabel::Step{number}), l, c, h);
}

}  // namespace morvane::palette
