#include "morvane/color/css.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane::color {
namespace {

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

class CssRejected : public testing::TestWithParam<std::string> {};

TEST_P(CssRejected, IsNotAColour) { EXPECT_FALSE(css::parse(GetParam()).has_value()) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Rejected, CssRejected,
                         testing::Values("", "  ", "#12345", "rgb(1,2)", "nosuchcolour", "rgb(1e40, 0, 0)",
                                         "#", "##236ce1", "#ggg", "12345", "red blue", "#236ce1 x",
                                         "rgb(1, 2 3)", "rgb(1 2 3 4)", "rgb(1 2 3 / 0.5 / 1)",
                                         "rgb(1, 2, 3, 4, 5)", "rgb(1, 2, 3, )", "rgb(1,2,3", "rgb 1 2 3)",
                                         "rgb (1 2 3)", "rgb()", "rgb(10deg 0 0)", "rgb(1. 2 3)",
                                         "rgb(. 2 3)", "rgb(1e 2 3)", "rgb(nan 0 0)", "rgb(inf 0 0)",
                                         "rgb(1 2 3 / 1e40)", "rgb(1 2 3 / 90deg)", "hsl(10% 50% 50%)",
                                         "hsl(1e38turn 50% 50%)", "lab(50 1e38 0)", "color(srgb 1 0 0)",
                                         "foo(1 2 3)", "rgb(1 2 (3))",
                                         "r\xC3\xA9"
                                         "d"));

}  // namespace
}  // namespace morvane::color
