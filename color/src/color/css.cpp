#include "morvane/color/css.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "morvane/color/output.h"
#include "named_colors.h"

namespace morvane::color::css {
namespace {

// Unicode white space, as UTF-8, that surrounds a colour text.
constexpr std::array<std::string_view, 25> kWhiteSpace = {" ",
                                                          "\t",
                                                          "\n",
                                                          "\v",
                                                          "\f",
                                                          "\r",
                                                          "\xC2\x85",
                                                          "\xC2\xA0",
                                                          "\xE1\x9A\x80",
                                                          "\xE2\x80\x80",
                                                          "\xE2\x80\x81",
                                                          "\xE2\x80\x82",
                                                          "\xE2\x80\x83",
                                                          "\xE2\x80\x84",
                                                          "\xE2\x80\x85",
                                                          "\xE2\x80\x86",
                                                          "\xE2\x80\x87",
                                                          "\xE2\x80\x88",
                                                          "\xE2\x80\x89",
                                                          "\xE2\x80\x8A",
                                                          "\xE2\x80\xA8",
                                                          "\xE2\x80\xA9",
                                                          "\xE2\x80\xAF",
                                                          "\xE2\x81\x9F",
                                                          "\xE3\x80\x80"};

std::string_view trim_white_space(std::string_view text) {
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

bool is_css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim_css_space(std::string_view text) {
  while (!text.empty() && is_css_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_css_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

Rgb from_bytes(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 3, 4, 6 or 8 lowercase hexadecimal digits; short digits are doubled, alpha is dropped.
std::optional<Rgb> parse_hex(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) {
    return std::nullopt;
  }
  std::array<std::uint32_t, 8> values{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int value = hex_digit(digits[i]);
    if (value < 0) return std::nullopt;
    values[i] = static_cast<std::uint32_t>(value);
  }
  if (digits.size() <= 4) return from_bytes(values[0] * 17, values[1] * 17, values[2] * 17);
  return from_bytes(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// A CSS <number>; out-of-range magnitudes become infinity or zero, as a float parse does.
std::optional<float> parse_number(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t int_end = skip_digits(text, i);
  std::size_t end = int_end;
  if (end < text.size() && text[end] == '.') {
    const std::size_t frac_end = skip_digits(text, end + 1);
    if (frac_end == end + 1) return std::nullopt;
    end = frac_end;
  } else if (int_end == i) {
    return std::nullopt;
  }
  bool negative_exponent = false;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
      negative_exponent = text[e] == '-';
      ++e;
    }
    const std::size_t exp_end = skip_digits(text, e);
    if (exp_end == e) return std::nullopt;
    end = exp_end;
  }
  if (end != text.size()) return std::nullopt;

  const bool negative = text.front() == '-';
  if (text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    double wide = 0;
    const auto wide_result = std::from_chars(text.data(), text.data() + text.size(), wide);
    const bool overflow = wide_result.ec == std::errc() ? std::fabs(wide) >= 1.0 : !negative_exponent;
    value = overflow ? HUGE_VALF : 0.0f;
    return negative ? -value : value;
  }
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

enum class Kind { Number, Percent, Angle, None };

// One argument of a colour function; an angle is already in degrees.
struct Component {
  float value = 0;
  Kind kind = Kind::Number;
};

struct AngleUnit {
  std::string_view suffix;
  float degrees;
};

// "grad" before "rad", which it ends with.
constexpr std::array<AngleUnit, 4> kAngleUnits = {
    {{"deg", 1.0f}, {"grad", 0.9f}, {"rad", 57.29578f}, {"turn", 360.0f}}};

std::optional<Component> parse_component(std::string_view token) {
  if (token == "none") return Component{0.0f, Kind::None};
  Kind kind = Kind::Number;
  float scale = 1.0f;
  if (token.ends_with('%')) {
    kind = Kind::Percent;
    token.remove_suffix(1);
  } else {
    for (const AngleUnit& unit : kAngleUnits) {
      if (token.ends_with(unit.suffix)) {
        kind = Kind::Angle;
        scale = unit.degrees;
        token.remove_suffix(unit.suffix.size());
        break;
      }
    }
  }
  const std::optional<float> number = parse_number(token);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  const float value = kind == Kind::Angle ? *number * scale : *number;
  if (!std::isfinite(value)) return std::nullopt;
  return Component{value, kind};
}

// An rgb() channel: 0..255 or a percentage, clamped to 0..1.
std::optional<float> channel(Component c) {
  switch (c.kind) {
    case Kind::Number: return clamp_unit(c.value / 255.0f);
    case Kind::Percent: return clamp_unit(c.value / 100.0f);
    case Kind::None: return 0.0f;
    case Kind::Angle: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<float> hue(Component c) {
  if (c.kind == Kind::Percent) return std::nullopt;
  return c.value;
}

// A percentage, or a number standing for one, as a fraction clamped to 0..1.
std::optional<float> fraction(Component c) {
  if (c.kind == Kind::Angle) return std::nullopt;
  return clamp_unit(c.value / 100.0f);
}

// A number, or a percentage of `full`.
std::optional<float> amount(Component c, float full) {
  switch (c.kind) {
    case Kind::Number:
    case Kind::None: return c.value;
    case Kind::Percent: return c.value / 100.0f * full;
    case Kind::Angle: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<float> non_negative(std::optional<float> x) {
  if (x && *x < 0.0f) return 0.0f;
  return x;
}

std::optional<float> clamped(std::optional<float> x, float hi) {
  if (x && *x < 0.0f) return 0.0f;
  if (x && *x > hi) return hi;
  return x;
}

using Components = std::array<Component, 3>;

std::optional<Rgb> from_rgb(const Components& c) {
  const auto r = channel(c[0]), g = channel(c[1]), b = channel(c[2]);
  if (!r || !g || !b) return std::nullopt;
  return Rgb{*r, *g, *b};
}

std::optional<Rgb> from_hsl(const Components& c) {
  const auto h = hue(c[0]), s = fraction(c[1]), l = fraction(c[2]);
  if (!h || !s || !l) return std::nullopt;
  return hsl_to_srgb(*h, *s, *l);
}

std::optional<Rgb> from_hwb(const Components& c) {
  const auto h = hue(c[0]), w = fraction(c[1]), b = fraction(c[2]);
  if (!h || !w || !b) return std::nullopt;
  const float total = *w + *b;
  if (total >= 1.0f) {
    const float gray = *w / total;
    return Rgb{gray, gray, gray};
  }
  const Rgb pure = hsl_to_srgb(*h, 1.0f, 0.5f);
  const float span = (1.0f - *w) - *b;
  return Rgb{pure.r * span + *w, pure.g * span + *w, pure.b * span + *w};
}

using Matrix = std::array<std::array<float, 3>, 3>;

// CIE XYZ from the D50 to the D65 white point (Bradford).
constexpr Matrix kD50ToD65 = {{{0.955473421488075f, -0.02309845494876471f, 0.06325924320057072f},
                               {-0.0283697093338637f, 1.0099953980813041f, 0.021041441191917323f},
                               {0.012314014864481998f, -0.020507649298898964f, 1.330365926242124f}}};
// CIE XYZ (D65) to linear-light sRGB.
constexpr Matrix kXyzToLinearSrgb = {{{3.2409699419045226f, -1.537383177570094f, -0.4986107602930034f},
                                      {-0.9692436362808796f, 1.8759675015077202f, 0.04155505740717559f},
                                      {0.05563007969699366f, -0.20397695888897652f, 1.0569715142428786f}}};

std::array<float, 3> multiply(const Matrix& m, const std::array<float, 3>& v) {
  std::array<float, 3> out{};
  for (std::size_t row = 0; row < 3; ++row)
    out[row] = (m[row][0] * v[0] + m[row][1] * v[1]) + m[row][2] * v[2];
  return out;
}

Rgb encode(Rgb linear) { return {encode_srgb(linear.r), encode_srgb(linear.g), encode_srgb(linear.b)}; }

// CIE Lab (D50) to gamma-encoded sRGB, unclamped.
Rgb lab_to_srgb(float lightness, float a, float b) {
  constexpr float kKappa = 24389.0f / 27.0f;
  constexpr float kEpsilon = 216.0f / 24389.0f;
  const float f1 = (lightness + 16.0f) / 116.0f;
  const float f0 = a / 500.0f + f1;
  const float f2 = f1 - b / 200.0f;
  const float x3 = f0 * f0 * f0;
  const float z3 = f2 * f2 * f2;
  const float x = x3 > kEpsilon ? x3 : (116.0f * f0 - 16.0f) / kKappa;
  const float y = lightness > kKappa * kEpsilon ? f1 * f1 * f1 : lightness / kKappa;
  const float z = z3 > kEpsilon ? z3 : (116.0f * f2 - 16.0f) / kKappa;
  const std::array<float, 3> d50 = {x * 0.96429568f, y, z * 0.82510460f};
  const std::array<float, 3> linear = multiply(kXyzToLinearSrgb, multiply(kD50ToD65, d50));
  return encode({linear[0], linear[1], linear[2]});
}

std::optional<Rgb> from_lab(const Components& c) {
  const auto l = clamped(amount(c[0], 100.0f), 100.0f), a = amount(c[1], 125.0f), b = amount(c[2], 125.0f);
  if (!l || !a || !b) return std::nullopt;
  return lab_to_srgb(*l, *a, *b);
}

std::optional<Rgb> from_lch(const Components& c) {
  const auto l = clamped(amount(c[0], 100.0f), 100.0f), ch = non_negative(amount(c[1], 150.0f));
  const auto h = hue(c[2]);
  if (!l || !ch || !h) return std::nullopt;
  const float radians = *h * 0.017453292f;
  return lab_to_srgb(*l, *ch * cosf(radians), *ch * sinf(radians));
}

std::optional<Rgb> from_oklab(const Components& c) {
  const auto l = clamped(amount(c[0], 1.0f), 1.0f), a = amount(c[1], 0.4f), b = amount(c[2], 0.4f);
  if (!l || !a || !b) return std::nullopt;
  return encode(oklab_to_linear_srgb({*l, *a, *b}));
}

std::optional<Rgb> from_oklch(const Components& c) {
  const auto l = clamped(amount(c[0], 1.0f), 1.0f), ch = non_negative(amount(c[1], 0.4f));
  const auto h = hue(c[2]);
  if (!l || !ch || !h) return std::nullopt;
  return encode(oklch_to_linear_srgb({*l, *ch, *h}));
}

struct ColorFunction {
  std::string_view name;
  std::optional<Rgb> (*convert)(const Components&);
};

constexpr std::array<ColorFunction, 9> kFunctions = {{{"rgb", from_rgb},
                                                      {"rgba", from_rgb},
                                                      {"hsl", from_hsl},
                                                      {"hsla", from_hsl},
                                                      {"hwb", from_hwb},
                                                      {"lab", from_lab},
                                                      {"lch", from_lch},
                                                      {"oklab", from_oklab},
                                                      {"oklch", from_oklch}}};

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string_view> split_on_space(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_css_space(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && !is_css_space(text[i])) ++i;
    tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

// The argument texts: three components and an optional alpha, separated either all by commas
// ("r, g, b[, a]") or by white space ("r g b[ / a]").
std::optional<std::vector<std::string_view>> split_arguments(std::string_view inner) {
  std::vector<std::string_view> args;
  if (inner.find(',') != std::string_view::npos) {
    for (std::string_view part : split(inner, ',')) args.push_back(trim_css_space(part));
  } else {
    const std::vector<std::string_view> halves = split(inner, '/');
    if (halves.size() > 2) return std::nullopt;
    args = split_on_space(halves[0]);
    if (args.size() != 3) return std::nullopt;
    if (halves.size() == 2) {
      const std::vector<std::string_view> alpha = split_on_space(halves[1]);
      if (alpha.size() != 1) return std::nullopt;
      args.push_back(alpha[0]);
    }
  }
  if (args.size() != 3 && args.size() != 4) return std::nullopt;
  return args;
}

std::optional<Rgb> parse_function(std::string_view name, std::string_view inner) {
  const ColorFunction* function = nullptr;
  for (const ColorFunction& candidate : kFunctions) {
    if (candidate.name == name) function = &candidate;
  }
  if (function == nullptr) return std::nullopt;
  const auto args = split_arguments(inner);
  if (!args) return std::nullopt;
  Components components;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto component = parse_component((*args)[i]);
    if (!component) return std::nullopt;
    components[i] = *component;
  }
  if (args->size() == 4) {
    const auto alpha = parse_component((*args)[3]);
    if (!alpha || alpha->kind == Kind::Angle) return std::nullopt;
  }
  return function->convert(components);
}

}  // namespace

std::optional<Rgb> parse(std::string_view text) {
  const std::string lower = ascii_lower(trim_white_space(text));
  if (lower.empty()) return std::nullopt;
  std::optional<Rgb> rgb;
  if (lower == "transparent") {
    rgb = Rgb{0.0f, 0.0f, 0.0f};
  } else if (const auto named = named_color(lower)) {
    rgb = from_bytes(*named >> 16, (*named >> 8) & 0xff, *named & 0xff);
  } else if (lower.front() == '#') {
    rgb = parse_hex(std::string_view(lower).substr(1));
  } else if (const std::size_t open = lower.find('('); open != std::string::npos) {
    if (lower.back() != ')') return std::nullopt;
    const std::string_view whole = lower;
    rgb = parse_function(whole.substr(0, open), whole.substr(open + 1, whole.size() - open - 2));
  } else {
    rgb = parse_hex(lower);
  }
  if (rgb && !(std::isfinite(rgb->r) && std::isfinite(rgb->g) && std::isfinite(rgb->b))) return std::nullopt;
  return rgb;
}

}  // namespace morvane::color::css
