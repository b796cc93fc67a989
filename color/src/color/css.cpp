#include "morvane/color/css.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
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

// A colour as read: gamma-encoded sRGB and the alpha that a relative colour can refer to. A
// relative rgb() keeps channels outside 0..1 for a relative colour built on it (so that halving
// a doubled channel gives it back) and has them clipped only where it is the colour itself.
struct Parsed {
  Rgb rgb;
  float alpha = 1.0f;
  bool clip_when_final = false;
};

// Each channel clipped to 0..1 on its own.
Rgb clip(Rgb c) { return {clamp_unit(c.r), clamp_unit(c.g), clamp_unit(c.b)}; }

Rgb from_bytes(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 3, 4, 6 or 8 lowercase hexadecimal digits; short digits are doubled.
std::optional<Parsed> parse_hex(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) {
    return std::nullopt;
  }
  std::array<std::uint32_t, 8> values{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int value = hex_digit(digits[i]);
    if (value < 0) return std::nullopt;
    values[i] = static_cast<std::uint32_t>(value);
  }
  if (digits.size() <= 4) {
    const float alpha = digits.size() == 4 ? static_cast<float>(values[3] * 17) / 255.0f : 1.0f;
    return Parsed{from_bytes(values[0] * 17, values[1] * 17, values[2] * 17), alpha};
  }
  const float alpha = digits.size() == 8 ? static_cast<float>(values[6] * 16 + values[7]) / 255.0f : 1.0f;
  return Parsed{
      from_bytes(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]), alpha};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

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

std::optional<float> finite(float x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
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

// An rgb() channel: 0..255 or a percentage, as a fraction not yet clipped.
std::optional<float> channel(Component c) {
  switch (c.kind) {
    case Kind::Number: return c.value / 255.0f;
    case Kind::Percent: return c.value / 100.0f;
    case Kind::None: return 0.0f;
    case Kind::Angle: return std::nullopt;
  }
  return std::nullopt;
}

// Degrees, reduced modulo 360 before any single-precision arithmetic, in which a huge hue
// (1e10) would lose its remainder (h / 360, or h in radians). The remainder of a float is
// exact and its sign is kept, so every hue between -360 and 360 passes unchanged.
std::optional<float> hue(Component c) {
  if (c.kind == Kind::Percent) return std::nullopt;
  return static_cast<float>(std::fmod(static_cast<double>(c.value), 360.0));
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

// The alpha argument: 0..1 or a percentage, clamped to 0..1.
std::optional<float> opacity(Component c) {
  switch (c.kind) {
    case Kind::Number: return clamp_unit(c.value);
    case Kind::Percent: return clamp_unit(c.value / 100.0f);
    case Kind::None: return 0.0f;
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

// Whiteness and blackness as fractions 0..1.
Rgb hwb_to_srgb(float h, float w, float b) {
  const float total = w + b;
  if (total >= 1.0f) {
    const float gray = w / total;
    return Rgb{gray, gray, gray};
  }
  const Rgb pure = hsl_to_srgb(h, 1.0f, 0.5f);
  const float span = (1.0f - w) - b;
  return Rgb{pure.r * span + w, pure.g * span + w, pure.b * span + w};
}

std::optional<Rgb> from_hwb(const Components& c) {
  const auto h = hue(c[0]), w = fraction(c[1]), b = fraction(c[2]);
  if (!h || !w || !b) return std::nullopt;
  return hwb_to_srgb(*h, *w, *b);
}

// HSV is HWB with whiteness v(1 - s) and blackness 1 - v.
std::optional<Rgb> from_hsv(const Components& c) {
  const auto h = hue(c[0]), s = fraction(c[1]), v = fraction(c[2]);
  if (!h || !s || !v) return std::nullopt;
  return hwb_to_srgb(*h, *v * (1.0f - *s), 1.0f - *v);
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
// The inverses of the two above.
constexpr Matrix kD65ToD50 = {{{1.0479297925449969f, 0.022946870601609652f, -0.05019226628920524f},
                               {0.02962780877005599f, 0.9904344267538799f, -0.017073799063418826f},
                               {-0.009243040646204504f, 0.015055191490298152f, 0.7518742814281371f}}};
constexpr Matrix kLinearSrgbToXyz = {{{0.41239079926595934f, 0.357584339383878f, 0.1804807884018343f},
                                      {0.21263900587151027f, 0.715168678767756f, 0.07219231536073371f},
                                      {0.01933081871559182f, 0.11919477979462598f, 0.9505321522496607f}}};

// The D50 white point that Lab is relative to.
constexpr float kWhiteX = 0.96429568f;
constexpr float kWhiteZ = 0.82510460f;
constexpr float kLabKappa = 24389.0f / 27.0f;
constexpr float kLabEpsilon = 216.0f / 24389.0f;

std::array<float, 3> multiply(const Matrix& m, const std::array<float, 3>& v) {
  std::array<float, 3> out{};
  for (std::size_t row = 0; row < 3; ++row)
    out[row] = (m[row][0] * v[0] + m[row][1] * v[1]) + m[row][2] * v[2];
  return out;
}

Rgb encode(Rgb linear) { return {encode_srgb(linear.r), encode_srgb(linear.g), encode_srgb(linear.b)}; }

// CIE Lab (D50) to gamma-encoded sRGB, unclamped.
Rgb lab_to_srgb(float lightness, float a, float b) {
  const float f1 = (lightness + 16.0f) / 116.0f;
  const float f0 = a / 500.0f + f1;
  const float f2 = f1 - b / 200.0f;
  const float x3 = f0 * f0 * f0;
  const float z3 = f2 * f2 * f2;
  const float x = x3 > kLabEpsilon ? x3 : (116.0f * f0 - 16.0f) / kLabKappa;
  const float y = lightness > kLabKappa * kLabEpsilon ? f1 * f1 * f1 : lightness / kLabKappa;
  const float z = z3 > kLabEpsilon ? z3 : (116.0f * f2 - 16.0f) / kLabKappa;
  const std::array<float, 3> d50 = {x * kWhiteX, y, z * kWhiteZ};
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

// The other way, for the channel keywords of relative colours: a colour's channels in a
// function's reference ranges (rgb 0..255, hue in degrees, percentages 0..100, Lab lightness
// 0..100, OKLab lightness 0..1). Colours outside the sRGB gamut convert without clamping,
// except where a space cannot describe them.
using Channels = std::array<float, 3>;

Channels rgb_channels(Rgb c) { return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f}; }

// HSL, HWB and HSV describe only colours inside the sRGB gamut: an origin outside it is
// clipped channel by channel first, so that it keeps its hue and gets a saturation and a
// lightness within their ranges. A grey has hue 0.
Channels hsl_channels(Rgb origin) {
  const Rgb c = clip(origin);
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float lightness = (min + max) / 2.0f;
  const float spread = max - min;
  float h = 0.0f;
  float s = 0.0f;
  if (spread != 0.0f) {
    if (lightness != 0.0f && lightness != 1.0f) {
      s = (max - lightness) / std::min(lightness, 1.0f - lightness);
    }
    if (max == c.r) {
      h = (c.g - c.b) / spread + (c.g < c.b ? 6.0f : 0.0f);
    } else if (max == c.g) {
      h = (c.b - c.r) / spread + 2.0f;
    } else {
      h = (c.r - c.g) / spread + 4.0f;
    }
    h = h * 60.0f;
  }
  if (h >= 360.0f) h = h - 360.0f;
  return {h, s * 100.0f, lightness * 100.0f};
}

Channels hwb_channels(Rgb origin) {
  const Rgb c = clip(origin);
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  return {hsl_channels(c)[0], min * 100.0f, (1.0f - max) * 100.0f};
}

Channels hsv_channels(Rgb origin) {
  const Rgb c = clip(origin);
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float s = max == 0.0f ? 0.0f : (max - min) / max;
  return {hsl_channels(c)[0], s * 100.0f, max * 100.0f};
}

Channels lab_channels(Rgb c) {
  const std::array<float, 3> linear = {decode_srgb(c.r), decode_srgb(c.g), decode_srgb(c.b)};
  const std::array<float, 3> d50 = multiply(kD65ToD50, multiply(kLinearSrgbToXyz, linear));
  const std::array<float, 3> relative = {d50[0] / kWhiteX, d50[1], d50[2] / kWhiteZ};
  std::array<float, 3> f{};
  for (std::size_t i = 0; i < 3; ++i) {
    f[i] = relative[i] > kLabEpsilon ? cbrtf(relative[i]) : (kLabKappa * relative[i] + 16.0f) / 116.0f;
  }
  return {116.0f * f[1] - 16.0f, 500.0f * (f[0] - f[1]), 200.0f * (f[1] - f[2])};
}

// Chroma and hue in degrees (0..360) of an a, b pair.
Channels polar(Channels lab) {
  const float h = atan2f(lab[2], lab[1]) * 57.29578f;
  return {lab[0], hypotf(lab[1], lab[2]), h < 0.0f ? h + 360.0f : h};
}

Channels lch_channels(Rgb c) { return polar(lab_channels(c)); }

Channels oklab_channels(Rgb c) {
  const Oklab lab = srgb_to_oklab(c);
  return {lab.l, lab.a, lab.b};
}

Channels oklch_channels(Rgb c) { return polar(oklab_channels(c)); }

// A colour function's space: its channel keywords, a colour's channels in it, the reading of
// its three arguments as sRGB, and whether that reading is still to be clipped to 0..1 (at
// once for an absolute colour; for a relative one only where it is not an origin).
struct Space {
  std::array<std::string_view, 3> keywords;
  Channels (*channels)(Rgb);
  std::optional<Rgb> (*read)(const Components&);
  bool read_needs_clipping = false;
};

constexpr Space kRgb = {{"r", "g", "b"}, rgb_channels, from_rgb, true};
constexpr Space kHsl = {{"h", "s", "l"}, hsl_channels, from_hsl};
constexpr Space kHwb = {{"h", "w", "b"}, hwb_channels, from_hwb};
constexpr Space kHsv = {{"h", "s", "v"}, hsv_channels, from_hsv};
constexpr Space kLab = {{"l", "a", "b"}, lab_channels, from_lab};
constexpr Space kLch = {{"l", "c", "h"}, lch_channels, from_lch};
constexpr Space kOklab = {{"l", "a", "b"}, oklab_channels, from_oklab};
constexpr Space kOklch = {{"l", "c", "h"}, oklch_channels, from_oklch};

struct ColorFunction {
  std::string_view name;
  const Space* space;
};

constexpr std::array<ColorFunction, 12> kFunctions = {{{"rgb", &kRgb},
                                                       {"rgba", &kRgb},
                                                       {"hsl", &kHsl},
                                                       {"hsla", &kHsl},
                                                       {"hwb", &kHwb},
                                                       {"hwba", &kHwb},
                                                       {"hsv", &kHsv},
                                                       {"hsva", &kHsv},
                                                       {"lab", &kLab},
                                                       {"lch", &kLch},
                                                       {"oklab", &kOklab},
                                                       {"oklch", &kOklch}}};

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

// Three channel texts and an optional alpha text, each read by `component`, as a colour of
// `space`; without an alpha text the colour has `alpha`.
template <class ReadComponent>
std::optional<Parsed> read_arguments(const Space& space, std::span<const std::string_view> args, float alpha,
                                     ReadComponent component) {
  Components components;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto read = component(args[i]);
    if (!read) return std::nullopt;
    components[i] = *read;
  }
  if (args.size() == 4) {
    const auto read = component(args[3]);
    const auto value = read ? opacity(*read) : std::nullopt;
    if (!value) return std::nullopt;
    alpha = *value;
  }
  const auto rgb = space.read(components);
  if (!rgb) return std::nullopt;
  return Parsed{*rgb, alpha};
}

std::optional<Parsed> parse_absolute(const Space& space, std::string_view inner) {
  const auto args = split_arguments(inner);
  if (!args) return std::nullopt;
  auto parsed = read_arguments(space, *args, 1.0f, parse_component);
  if (parsed && space.read_needs_clipping) parsed->rgb = clip(parsed->rgb);
  return parsed;
}

// The keywords a relative colour's arguments may use, holding the origin's values.
class Keywords {
 public:
  static std::optional<Keywords> of(const Space& space, const Parsed& origin) {
    const Channels channels = space.channels(origin.rgb);
    Keywords keywords;
    for (std::size_t i = 0; i < 3; ++i) {
      if (!std::isfinite(channels[i])) return std::nullopt;
      keywords.names_[i] = space.keywords[i];
      keywords.values_[i] = channels[i];
    }
    keywords.values_[3] = origin.alpha;
    return keywords;
  }

  std::optional<float> find(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return values_[i];
    }
    return std::nullopt;
  }

 private:
  Keywords() = default;
  std::array<std::string_view, 4> names_ = {"", "", "", "alpha"};
  std::array<float, 4> values_{};
};

// The inside of calc(): numbers, keywords, parentheses (or a nested calc()) and + - * / with
// the usual precedence, left to right, in float. A step that is not finite or divides by
// zero makes the whole no number. Each level of parentheses is one level of recursion; the
// caller bounds their depth.
class Calc {
 public:
  Calc(std::string_view text, const Keywords& keywords) : text_(text), keywords_(keywords) {}

  std::optional<float> evaluate() {
    const auto value = sum();
    skip_space();
    if (pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void skip_space() {
    while (pos_ < text_.size() && is_css_space(text_[pos_])) ++pos_;
  }

  std::optional<float> sum() {
    std::optional<float> value = product();
    for (skip_space(); value && (at('+') || at('-')); skip_space()) {
      const char op = text_[pos_++];
      const auto rhs = product();
      if (!rhs) return std::nullopt;
      value = finite(op == '+' ? *value + *rhs : *value - *rhs);
    }
    return value;
  }

  std::optional<float> product() {
    std::optional<float> value = operand();
    for (skip_space(); value && (at('*') || at('/')); skip_space()) {
      const char op = text_[pos_++];
      const auto rhs = operand();
      if (!rhs || (op == '/' && *rhs == 0.0f)) return std::nullopt;
      value = finite(op == '*' ? *value * *rhs : *value / *rhs);
    }
    return value;
  }

  std::optional<float> operand() {
    skip_space();
    if (at('(')) {
      ++pos_;
      return closed(sum());
    }
    if (pos_ < text_.size() && is_letter(text_[pos_])) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && is_letter(text_[pos_])) ++pos_;
      const std::string_view name = text_.substr(start, pos_ - start);
      if (name == "calc" && at('(')) {
        ++pos_;
        return closed(sum());
      }
      return keywords_.find(name);
    }
    return number();
  }

  std::optional<float> closed(std::optional<float> value) {
    skip_space();
    if (!value || !at(')')) return std::nullopt;
    ++pos_;
    return value;
  }

  // A signed number; its text is checked by parse_number.
  std::optional<float> number() {
    const std::size_t start = pos_;
    if (at('+') || at('-')) ++pos_;
    pos_ = skip_digits(text_, pos_);
    if (at('.') && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])) pos_ = skip_digits(text_, pos_ + 1);
    if (at('e')) {
      std::size_t e = pos_ + 1;
      if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
      if (e < text_.size() && is_digit(text_[e])) pos_ = skip_digits(text_, e);
    }
    const auto value = parse_number(text_.substr(start, pos_ - start));
    return value ? finite(*value) : std::nullopt;
  }

  std::string_view text_;
  const Keywords& keywords_;
  std::size_t pos_ = 0;
};

// One argument of a relative colour: a keyword, calc() or anything an absolute one takes.
std::optional<Component> relative_component(std::string_view token, const Keywords& keywords) {
  if (const auto value = keywords.find(token)) return Component{*value, Kind::Number};
  if (token.starts_with("calc(") && token.ends_with(')')) {
    const auto value = Calc(token.substr(5, token.size() - 6), keywords).evaluate();
    if (!value) return std::nullopt;
    return Component{*value, Kind::Number};
  }
  return parse_component(token);
}

// Tokens separated by white space or a slash (a token of its own) outside parentheses;
// nothing when the parentheses do not balance.
std::optional<std::vector<std::string_view>> relative_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t depth = 0;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0 && (is_css_space(c) || c == '/')) {
      if (start != std::string_view::npos) tokens.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
      if (c == '/') tokens.push_back(text.substr(i, 1));
      continue;
    }
    if (start == std::string_view::npos) start = i;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return std::nullopt;
      --depth;
    }
  }
  if (depth != 0) return std::nullopt;
  if (start != std::string_view::npos) tokens.push_back(text.substr(start));
  return tokens;
}

std::optional<Parsed> parse_color(std::string_view lower);

// "<origin> c1 c2 c3[ / alpha]", what follows "from"; without an alpha the origin's is kept.
std::optional<Parsed> parse_relative(const Space& space, std::string_view text) {
  auto tokens = relative_tokens(text);
  if (!tokens) return std::nullopt;
  const bool with_alpha = tokens->size() == 6 && (*tokens)[4] == "/";
  if (tokens->size() != 4 && !with_alpha) return std::nullopt;
  if (with_alpha) tokens->erase(tokens->begin() + 4);
  for (std::string_view token : *tokens) {
    if (token == "/") return std::nullopt;
  }
  const auto origin = parse_color(tokens->front());
  if (!origin) return std::nullopt;
  const auto keywords = Keywords::of(space, *origin);
  if (!keywords) return std::nullopt;
  auto parsed = read_arguments(space, std::span(*tokens).subspan(1), origin->alpha,
                               [&](std::string_view token) { return relative_component(token, *keywords); });
  if (parsed) parsed->clip_when_final = space.read_needs_clipping;
  return parsed;
}

std::optional<Parsed> parse_function(std::string_view name, std::string_view inner) {
  const ColorFunction* function = nullptr;
  for (const ColorFunction& candidate : kFunctions) {
    if (candidate.name == name) function = &candidate;
  }
  if (function == nullptr) return std::nullopt;
  const std::string_view args = trim_css_space(inner);
  if (args.size() > 4 && args.starts_with("from") && is_css_space(args[4])) {
    return parse_relative(*function->space, args.substr(5));
  }
  return parse_absolute(*function->space, inner);
}

// Lowercase colour text, already trimmed; relative colours come back here for their origin.
std::optional<Parsed> parse_color(std::string_view lower) {
  if (lower.empty()) return std::nullopt;
  std::optional<Parsed> parsed;
  if (lower == "transparent") {
    parsed = Parsed{Rgb{0.0f, 0.0f, 0.0f}, 0.0f};
  } else if (const auto named = named_color(lower)) {
    parsed = Parsed{from_bytes(*named >> 16, (*named >> 8) & 0xff, *named & 0xff)};
  } else if (lower.front() == '#') {
    parsed = parse_hex(lower.substr(1));
  } else if (const std::size_t open = lower.find('('); open != std::string_view::npos) {
    if (lower.back() != ')') return std::nullopt;
    parsed = parse_function(lower.substr(0, open), lower.substr(open + 1, lower.size() - open - 2));
  } else {
    parsed = parse_hex(lower);
  }
  if (!parsed) return std::nullopt;
  const Rgb& rgb = parsed->rgb;
  if (!(std::isfinite(rgb.r) && std::isfinite(rgb.g) && std::isfinite(rgb.b))) return std::nullopt;
  return parsed;
}

// Relative colours nest in their origins and calc() in parentheses; each level of either is a
// level of parentheses, so bounding their depth bounds the recursion on any text.
constexpr std::size_t kMaxNesting = 32;

std::size_t nesting(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for (const char c : text) {
    if (c == '(') deepest = std::max(deepest, ++depth);
    if (c == ')' && depth > 0) --depth;
  }
  return deepest;
}

}  // namespace

std::optional<Rgb> parse(std::string_view text) {
  const std::string lower = ascii_lower(trim_white_space(text));
  if (nesting(lower) > kMaxNesting) return std::nullopt;
  const auto parsed = parse_color(lower);
  if (!parsed) return std::nullopt;
  return parsed->clip_when_final ? clip(parsed->rgb) : parsed->rgb;
}

}  // namespace morvane::color::css
