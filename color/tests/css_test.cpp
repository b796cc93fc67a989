/*
 * Drives css::parse with colour texts and checks the RGB it returns or that it refuses. Absolute
 * notations are compared exactly or within 1e-3, the relative from-syntax and hsv/hwba through a
 * rounded six-digit hex, and separate tests pin hue reduction, clipping of a relative rgb() that
 * is the final colour, and the 32-level nesting limit. Parsed channels are floats in 0..1; alpha
 * is read but is not part of the result.
 */
#include "morvane/color/css.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace morvane::color {
namespace {

// Byte channels divided by 255 in float; the exact cases require the parser to reach these very
// floats.
Rgb bytes(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

struct Exact {
  std::string text;
  Rgb expected;
};

class CssExact : public testing::TestWithParam<Exact> {};

TEST_P(CssExact, GivesTheseComponentsBitForBit) {
  const auto parsed = css::parse(GetParam().text);
  ASSERT_TRUE(parsed.has_value()) << GetParam().text;
  EXPECT_EQ(*parsed, GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, CssExact,
    testing::Values(
        Exact{"#236ce1", bytes(35, 108, 225)}, Exact{"236ce1", bytes(35, 108, 225)},
        Exact{"#236CE1", bytes(35, 108, 225)}, Exact{"#236ce180", bytes(35, 108, 225)},
        Exact{"#abc", bytes(0xaa, 0xbb, 0xcc)}, Exact{"abcd", bytes(0xaa, 0xbb, 0xcc)},
        Exact{" \t Red\n", bytes(255, 0, 0)}, Exact{"\xC2\xA0navy\xE3\x80\x80", bytes(0, 0, 128)},
        Exact{"REBECCAPURPLE", bytes(0x66, 0x33, 0x99)}, Exact{"grey", bytes(128, 128, 128)},
        Exact{"gray", bytes(128, 128, 128)}, Exact{"DarkSlateGrey", bytes(0x2f, 0x4f, 0x4f)},
        Exact{"yellowgreen", bytes(0x9a, 0xcd, 0x32)}, Exact{"aliceblue", bytes(0xf0, 0xf8, 0xff)},
        Exact{"Transparent", bytes(0, 0, 0)}, Exact{"rgb(35, 108, 225)", bytes(35, 108, 225)},
        Exact{"RGBA(35 108 225 / 50%)", bytes(35, 108, 225)},
        Exact{"rgba(35,108,225,0.5)", bytes(35, 108, 225)},
        Exact{"rgb( +35 1.08e2 225.0/.5 )", bytes(35, 108, 225)},
        Exact{"rgb(100% 0% 50%)", Rgb{1.0f, 0.0f, 0.5f}}, Exact{"rgb(300 -5 none)", Rgb{1.0f, 0.0f, 0.0f}},
        Exact{"rgb(1e-50 0 0)", Rgb{0.0f, 0.0f, 0.0f}}, Exact{"hsl(120, 100%, 50%)", Rgb{0, 1, 0}},
        Exact{"hsla(240deg 100% 50% / 1)", Rgb{0, 0, 1}}, Exact{"hsl(0.5turn 100 50)", Rgb{0, 1, 1}},
        Exact{"hsl(200grad 100% 50%)", Rgb{0, 1, 1}}, Exact{"hsl(-120 100% 50%)", Rgb{0, 0, 1}},
        Exact{"hsl(none 0% 25%)", Rgb{0.25f, 0.25f, 0.25f}}, Exact{"hwb(0 0% 0%)", Rgb{1, 0, 0}},
        Exact{"hwb(120 60% 60%)", Rgb{0.5f, 0.5f, 0.5f}}));

struct Near {
  std::string text;
  Rgb expected;
};

class CssNear : public testing::TestWithParam<Near> {};

// Percent forms scale to the range: 62.796% is lightness 0.62796 and 64.42% of 0.4 is chroma
// 0.25768, while lab lightness 150 still gives white.
TEST_P(CssNear, GivesComponentsCloseToThese) {
  const auto parsed = css::parse(GetParam().text);
  ASSERT_TRUE(parsed.has_value()) << GetParam().text;
  EXPECT_NEAR(parsed->r, GetParam().expected.r, 1e-3) << GetParam().text;
  EXPECT_NEAR(parsed->g, GetParam().expected.g, 1e-3) << GetParam().text;
  EXPECT_NEAR(parsed->b, GetParam().expected.b, 1e-3) << GetParam().text;
}

// sRGB red in each of the other notations, and a few whites and greys.
INSTANTIATE_TEST_SUITE_P(Accepted, CssNear,
                         testing::Values(Near{"lab(54.29 80.81 69.89)", Rgb{1, 0, 0}},
                                         Near{"lch(54.29 106.84 40.85)", Rgb{1, 0, 0}},
                                         Near{"oklab(0.62796 0.22486 0.12585)", Rgb{1, 0, 0}},
                                         Near{"oklch(0.62796 0.25768 29.23)", Rgb{1, 0, 0}},
                                         Near{"OKLCH(62.796% 64.42% 29.23DEG)", Rgb{1, 0, 0}},
                                         Near{"oklch(0.62796, 0.25768, 0.5102rad)", Rgb{1, 0, 0}},
                                         Near{"lab(100% 0 0)", Rgb{1, 1, 1}},
                                         Near{"lab(150 0 0)", Rgb{1, 1, 1}},
                                         Near{"oklch(1 0 none / 0.2)", Rgb{1, 1, 1}},
                                         Near{"oklab(0.5 none none)", Rgb{0.3883f, 0.3883f, 0.3883f}},
                                         Near{"hsl(3.14159265rad 100% 50%)", Rgb{0, 1, 1}}));

// Every parameter must make parse return no value at all.
class CssRejected : public testing::TestWithParam<std::string> {};

TEST_P(CssRejected, IsNotAColour) { EXPECT_FALSE(css::parse(GetParam()).has_value()) << GetParam(); }

// Refused: empty or blank text, wrong hex lengths, trailing words, mixed comma and space
// separators, a missing or extra channel or alpha, numbers that overflow a float or are nan or
// inf, malformed numbers such as 1. or 1e, angles where a plain number is due, percent hues,
// color() and unknown functions, and a name containing non-ASCII bytes.
INSTANTIATE_TEST_SUITE_P(Rejected, CssRejected,
                         testing::Values("", "  ", "#12345", "rgb(1,2)", "nosuchcolour", "rgb(1e40, 0, 0)",
                                         "#", "##236ce1", "#ggg", "12345", "red blue", "#236ce1 x",
                                         "rgb(1, 2 3)", "rgb(1 2 3 4)", "rgb(1 2 3 / 0.5 / 1)",
                                         "rgb(1, 2, 3, 4, 5)", "rgb(1, 2, 3, )", "rgb(1,2,3", "rgb 1 2 3)",
                                         "rgb (1 2 3)", "rgb()", "rgb(10deg 0 0)", "rgb(1. 2 3)",
                                         "rgb(. 2 3)", "rgb(1e 2 3)", "rgb(nan 0 0)", "rgb(inf 0 0)",
                                         "rgb(1 2 3 / 1e40)", "rgb(1 2 3 / 90deg)", "hsl(10% 50% 50%)",
                                         "hsl(1e38turn 50% 50%)", "lab(50 1e38 0)", "color(srgb 1 0 0)",
                                         "foo(1 2 3)", "(1 2 3)", "rgb(1 2 (3))",
                                         "r\xC3\xA9"
                                         "d"));

// Six-digit hex of the parsed channels, each clipped and rounded to the nearest byte.
std::string hex_of(Rgb rgb) {
  // Seven characters plus the terminating null.
  char text[8];
  // Clips before scaling, so 1.2 gives ff, and 0.5 gives 127.5, which lround takes up to 128, or
  // 80.
  const auto byte = [](float x) {
    return static_cast<int>(std::lround(x < 0 ? 0 : (x > 1 ? 1 : x) * 255.0f));
  };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(rgb.r), byte(rgb.g), byte(rgb.b));
  return text;
}

struct Hex {
  std::string text;
  std::string expected;
};

class CssHex : public testing::TestWithParam<Hex> {};

TEST_P(CssHex, GivesThisHex) {
  const auto parsed = css::parse(GetParam().text);
  ASSERT_TRUE(parsed.has_value()) << GetParam().text;
  EXPECT_EQ(hex_of(*parsed), GetParam().expected) << GetParam().text;
}

// Expected values worked out from the origin's channels with the textbook conversions.
INSTANTIATE_TEST_SUITE_P(
    Relative, CssHex,
    testing::Values(
        Hex{"rgb(from red r g b)", "#ff0000"}, Hex{"rgb(from red b g r)", "#0000ff"},
        Hex{"RGBA(FROM RED B G R)", "#0000ff"}, Hex{"hsl(from #236ce1 calc(h + 180) s l)", "#e19823"},
        Hex{"oklch(from red l 0 h)", "#888888"}, Hex{"hwb(from #bad455 calc(h + 35) w b)", "#70d455"},
        Hex{"hsl(from purple h s l / 0.5)", "#800080"},
        Hex{"hwb(from rgb(from rgb(100% 0% 50%) r g 75) calc(h+25) w b)", "#ff1f00"},
        Hex{"rgb(from #236ce1 calc(r * 2) calc(g - 8) calc(b / 5))", "#46642d"},
        Hex{"rgb(from #102030 calc((r + 16) * 2) g calc(b / (2 + 1)))", "#402010"},
        Hex{"rgb(from red calc(calc(r / 5) - (10 - 5)) 0 0)", "#2e0000"},
        Hex{"rgb(from red calc( r*0.4 + -2.5e1 ) 0 0)", "#4d0000"}, Hex{"rgb(from red 10 r 2e1)", "#0aff14"},
        Hex{"rgb(from red r 40% none)", "#ff6600"}, Hex{"hsl(from red 240deg s l)", "#0000ff"},
        Hex{"hsl( from\tred h s l )", "#ff0000"}, Hex{"rgb(from #ff000080 calc(alpha * 255) 0 0)", "#800000"},
        Hex{"rgb(from transparent calc(alpha * 255 + 10) 0 0)", "#0a0000"},
        Hex{"rgb(from rgb(from #ff000080 r g b) calc(alpha * 255) 0 0)", "#800000"},
        Hex{"rgb(from rgb(from #ff000080 r g b / 0.25) calc(alpha * 100) 0 0)", "#190000"},
        Hex{"rgb(from red r g b/calc(alpha / 2))", "#ff0000"}, Hex{"rgb(from 236ce1 r g b)", "#236ce1"},
        Hex{"hsl(from #236ce1 h s l)", "#236ce1"}, Hex{"hwb(from #236ce1 h calc(w + 20) b)", "#568be1"},
        Hex{"hsv(from #236ce1 h s v)", "#236ce1"},
        Hex{"hsva(from #236ce1 calc(h + 90) calc(s / 2) v)", "#e182d6"},
        Hex{"lab(from #236ce1 l a b)", "#236ce1"}, Hex{"lch(from #236ce1 l c h)", "#236ce1"},
        Hex{"lab(from #236ce1 calc(l + 10) calc(a * -1) b)", "#0092fe"},
        Hex{"lch(from #236ce1 l c calc(h + 180))", "#6e7300"}, Hex{"oklab(from #236ce1 l a b)", "#236ce1"},
        Hex{"oklab(from #236ce1 calc(l - 0.1) a calc(b / 2))", "#25598c"},
        Hex{"oklch(from #236ce1 l c calc(h - 120))", "#1c8c00"}));

// hsv and hwba read with or without percent signs and commas: hsv(210 60% 80%) has value 0.8, that
// is 204 or cc, in its largest channel.
INSTANTIATE_TEST_SUITE_P(
    HsvAndHwba, CssHex,
    testing::Values(Hex{"hsv(210 60% 80%)", "#528fcc"}, Hex{"hsv(210, 60, 80)", "#528fcc"},
                    Hex{"HSVA(210deg 60% 80% / 0.5)", "#528fcc"}, Hex{"hsva(0, 100%, 100%, 0.5)", "#ff0000"},
                    Hex{"hsv(0 0% 100%)", "#ffffff"}, Hex{"hsv(90 100% 0%)", "#000000"},
                    Hex{"hwba(120, 20%, 40%, 0.5)", "#339933"}, Hex{"hwba(120 20 40)", "#339933"}));

// Expected values as browsers give them. An origin outside the sRGB gamut is clipped before
// hsl, hwb or hsv read it; a relative rgb() keeps its channels beyond 0..255 while it serves
// as an origin; a huge hue counts by its remainder modulo 360 (1e10 and 1e9 leave 280). The
// last six are inside the gamut or turn a few times only, where nothing is clipped or lost.
INSTANTIATE_TEST_SUITE_P(
    GamutNestingAndHues, CssHex,
    testing::Values(Hex{"hsl(from oklch(0.7 0.25 150) h s l)", "#00c537"},
                    Hex{"hwb(from oklch(0.7 0.25 150) h w b)", "#00c537"},
                    Hex{"hsv(from oklch(0.7 0.25 150) h s v)", "#00c537"},
                    Hex{"rgb(from rgb(from red calc(r * 2) g b) calc(r / 2) g b)", "#ff0000"},
                    Hex{"rgb(from rgb(from white calc(r + 100) g b) calc(r - 100) g b)", "#ffffff"},
                    Hex{"hsl(1e10 100% 50%)", "#aa00ff"}, Hex{"hwb(1e9 0% 0%)", "#aa00ff"},
                    Hex{"hsl(-1e10 100% 50%)", "#aaff00"}, Hex{"hwb(from red calc(h + 1e9) w b)", "#aa00ff"},
                    Hex{"hwb(from rgb(from red calc(r / 2) g b) h w b)", "#800000"},
                    Hex{"rgb(from rgb(from red calc(r / 2) g b) calc(r * 2) g b)", "#ff0000"},
                    Hex{"hsv(from hsl(120 100% 25%) h s v)", "#008000"},
                    Hex{"hsl(from oklch(from #236ce1 l c h) h s l)", "#236ce1"},
                    Hex{"hsl(400 100% 50%)", "#ffaa00"}, Hex{"hwb(-320 0% 0%)", "#ffaa00"}));

// A relative rgb() that is the colour itself, not an origin, is clipped to 0..1.
TEST(CssRelative, ClipsARelativeRgbThatIsTheColourItself) {
  // r * 2 is 510 and clips to 255, and g - 10 is -10 and clips to 0.
  EXPECT_EQ(css::parse("rgb(from red calc(r * 2) calc(g - 10) b)"), (Rgb{1, 0, 0}));
  // The inner r * 3 stays 765 as an origin, so r / 2 is 382.5 and clips to 1, and b + 300 clips to
  // 1 as well.
  EXPECT_EQ(css::parse("rgb(from rgb(from red calc(r * 3) g b) calc(r / 2) g calc(b + 300))"),
            (Rgb{1, 0, 1}));
}

// A hue and its remainder modulo 360 are the same colour in every function that takes one.
TEST(CssHugeHues, GiveTheColourOfTheirRemainderBitForBit) {
  const std::pair<std::string, std::string> same[] = {
      {"hsl(1e10 100% 50%)", "hsl(280 100% 50%)"},
      {"hwb(-1e10 10% 20%)", "hwb(80 10% 20%)"},
      {"hsv(1e10deg 70% 90%)", "hsv(280 70% 90%)"},
      {"lch(50 30 1e10)", "lch(50 30 280)"},
      {"lch(50 30 400)", "lch(50 30 40)"},
      {"oklch(0.7 0.1 -1e10)", "oklch(0.7 0.1 -280)"},
      {"oklch(0.7 0.1 36000)", "oklch(0.7 0.1 0)"},
      {"oklch(from red l c calc(h * 0 + 1e10))", "oklch(from red l c 280)"},
  };
  for (const auto& [text, remainder] : same) {
    const auto parsed = css::parse(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    // Equal optionals require both texts to parse and to agree bit for bit.
    EXPECT_EQ(parsed, css::parse(remainder)) << text;
  }
}

// Refused relative forms: channel keywords the function lacks, unbalanced parentheses, division by
// zero however reached, calc results beyond float range, units or percents inside calc, a missing
// or unknown origin, commas after from, a space before a parenthesis, and from joined to its
// origin.
INSTANTIATE_TEST_SUITE_P(
    Relative, CssRejected,
    testing::Values("rgb(from red x g b)", "rgb(from red h s l)", "oklab(from red l c h)",
                    "hsv(from red h s l)", "rgb(from red r g b / h)", "rgb(from red calc(r + 1 g b)",
                    "rgb(from red calc(r + 1) g b", "rgb(from red r g b))", "rgb(from red calc(r)) g b)",
                    "rgb(from red calc(r / 0) g b)", "rgb(from red calc(r / (g - g)) g b)",
                    "rgb(from red r g b / calc(alpha / 0))", "rgb(from r g b)", "rgb(from)", "rgb(from )",
                    "rgb(from / 1)", "rgb(from nosuchcolour r g b)", "rgb(from rgb(1 2) r g b)",
                    "rgb(from red r g)", "rgb(from red r g b b)", "rgb(from red, r, g, b)",
                    "rgb(from red r g b / alpha / alpha)", "rgb(from red r g b /)", "rgb(from red r / g b)",
                    "rgb(fromred r g b)", "rgb(from red calc() g b)", "rgb(from red calc(r +) g b)",
                    "rgb(from red calc(r g) g b)", "rgb(from red calc(- r) g b)",
                    "rgb(from red calc(r + 10deg) g b)", "rgb(from red calc(r * 50%) g b)",
                    "rgb(from red calc(r * 2.) g b)", "rgb(from red (r) g b)", "rgb(from red calc (r) g b)",
                    "rgb(from red calc(1e38 * 10) g b)", "rgb(from red calc(r * 1e39) g b)",
                    "rgb(from red calc(1 / (1e38 * 10)) g b)", "hsl(from red 10% s l)",
                    "rgb(from red 10deg g b)", "rgb(from red r g b / 90deg)"));

// Nesting is bounded: 32 levels of parentheses read, 33 do not, and a text nested far deeper
// is turned down without exhausting the stack.
std::string nested_origin(int levels) {
  // levels - 1 wrappers around the innermost rgb() give exactly levels pairs of parentheses; 1
  // yields rgb(255 0 0) alone.
  std::string text;
  for (int i = 1; i < levels; ++i) text += "rgb(from ";
  text += "rgb(255 0 0)";
  for (int i = 1; i < levels; ++i) text += " r g b)";
  return text;
}

// rgb( and calc( plus levels - 2 bare pairs around r make levels pairs in all.
std::string nested_calc(int levels) {
  return "rgb(from red calc(" + std::string(levels - 2, '(') + "r" + std::string(levels - 2, ')') + ") g b)";
}

TEST(CssNesting, ReadsUpToThirtyTwoLevelsOfParentheses) {
  ASSERT_TRUE(css::parse(nested_origin(32)).has_value());
  // Thirty-two layers of r g b around red still give red, so each layer passes its channels
  // through unchanged.
  EXPECT_EQ(hex_of(*css::parse(nested_origin(32))), "#ff0000");
  EXPECT_FALSE(css::parse(nested_origin(33)).has_value());
  ASSERT_TRUE(css::parse(nested_calc(32)).has_value());
  EXPECT_EQ(hex_of(*css::parse(nested_calc(32))), "#ff0000");
  EXPECT_FALSE(css::parse(nested_calc(33)).has_value());
}

TEST(CssNesting, TurnsDownHostileDepths) {
  // Far past the limit the parser must still return rather than run out of stack; the last text is
  // nothing but open parentheses.
  EXPECT_FALSE(css::parse(nested_origin(200000)).has_value());
  EXPECT_FALSE(css::parse(nested_calc(1000000)).has_value());
  EXPECT_FALSE(css::parse(std::string(1000000, '(')).has_value());
}

}  // namespace
}  // namespace morvane::color
