/*
 * Tests the palette generators: generate_brand_pair turns one colour into a light and a dark
 * palette of ten audited swatches each, and generate_pair does the same with caller-given
 * lightness scales and options. Fixed vectors pin exact hexes and CSS, failures must echo the
 * input, and a seeded random sweep checks what every palette keeps: the base at index 5 in both,
 * lowercase six-digit hex, at least AA contrast on each swatch, and ordered lightness.
 */
#include "morvane/api/generate.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <regex>
#include <string>

namespace morvane::api {
namespace {

using Hexes = std::array<std::string, 10>;

// Records a failure when the palette does not hold ten swatches, and copies only as many hexes as
// both sides have, leaving the rest empty.
Hexes hexes_of(const palette::Palette& palette) {
  Hexes hexes;
  EXPECT_EQ(palette.swatches.size(), hexes.size());
  for (std::size_t i = 0; i < hexes.size() && i < palette.swatches.size(); ++i)
    hexes[i] = palette.swatches[i].hex;
  return hexes;
}

// On failure the test is marked failed and an empty PaletteSet is returned, so the caller keeps
// running and fails its own comparisons.
PaletteSet brand_pair(const std::string& text) {
  auto result = generate_brand_pair(color::ColorInput::Css{text});
  EXPECT_TRUE(result.ok()) << text;
  return result.ok() ? std::move(result).value() : PaletteSet{};
}

struct Vector {
  std::string input;
  Hexes light;
  Hexes dark;
};

class BrandPairVectors : public testing::TestWithParam<Vector> {};

TEST_P(BrandPairVectors, GiveTheseHexes) {
  const PaletteSet set = brand_pair(GetParam().input);
  EXPECT_EQ(hexes_of(set.light), GetParam().light);
  EXPECT_EQ(hexes_of(set.dark), GetParam().dark);
}

// The brand and danger families of the built-in colour-mode tokens, and black.
INSTANTIATE_TEST_SUITE_P(Table, BrandPairVectors,
                         testing::Values(Vector{"#236ce1",
                                                {"#eff8ff", "#cbe5ff", "#9bcaff", "#7ab3ff", "#5594fd",
                                                 "#236ce1", "#1150b2", "#002c7d", "#001352", "#000532"},
                                                {"#121922", "#0e2140", "#022968", "#033a8c", "#1452b5",
                                                 "#236ce1", "#5291f9", "#7cb5ff", "#a6d6ff", "#c8edff"}},
                                         Vector{"#db2424",
                                                {"#fff6f3", "#ffd8cf", "#ffac9f", "#ff8b7d", "#fc6358",
                                                 "#db2424", "#ad0b12", "#780000", "#4e0000", "#300000"},
                                                {"#231412", "#3e110e", "#620000", "#850001", "#ae0e13",
                                                 "#db2424", "#f65e53", "#ff8a7c", "#ffb3a5", "#ffd1c6"}},
                                         Vector{"#000000",
                                                {"#4d4d4d", "#3d3d3d", "#292929", "#181818", "#060606",
                                                 "#000000", "#000000", "#000000", "#000000", "#000000"},
                                                {"#181818", "#131313", "#0c0c0c", "#050505", "#010101",
                                                 "#000000", "#252525", "#6c6c6c", "#b4b4b4", "#ebebeb"}}));

// Index 5 is the base at lightness 0; light steps after it print as 0.01 while the dark ones climb
// to 0.94, and chroma and hue print as 0.
TEST(BrandPair, BlackGivesTheseOklchTexts) {
  const PaletteSet set = brand_pair("#000000");
  const std::array<std::string, 10> light = {"0.42", "0.36", "0.28", "0.21", "0.12",
                                             "0",    "0.01", "0.01", "0.01", "0.01"};
  const std::array<std::string, 10> dark = {"0.21", "0.1853", "0.1544", "0.1112", "0.0556",
                                            "0",    "0.2651", "0.5303", "0.7713", "0.94"};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(set.light.swatches[i].css, "oklch(" + light[i] + " 0 0)") << i;
    EXPECT_EQ(set.dark.swatches[i].css, "oklch(" + dark[i] + " 0 0)") << i;
  }
}

// The error carries the text exactly as given, spaces and case included.
TEST(BrandPair, RejectedColourComesBackUnchanged) {
  for (const std::string text : {"", " Bad Colour ", "#12345"}) {
    const auto result = generate_brand_pair(color::ColorInput::Css{text});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text, text);
  }
}

// Every light step shares the base's lightness, so the candidates match their background and fail;
// the white override then wins, and its hue 270 prints as -90 through wrap_hue.
TEST(GeneratePair, CallerScaleAndCandidatesReachThePalettes) {
  palette::PaletteOptions options;
  options.white = color::Oklch{0.98f, 0.01f, 270};
  palette::Scale flat;
  flat.fill(0.55f);  // every light step at the base's lightness: neither 50 nor 900 contrasts
  const auto result = generate_pair(color::ColorInput::Css{"#404040"}, flat, palette::DARK_SCALE, options);
  ASSERT_TRUE(result.ok());
  const PaletteSet& set = *result;
  for (const audit::Swatch& swatch : set.light.swatches) {
    EXPECT_EQ(swatch.l, set.light.swatches[5].l) << swatch.label;
    EXPECT_EQ(swatch.foreground_source, audit::ForegroundSource::WhiteOverride) << swatch.label;
    EXPECT_EQ(swatch.foreground.css, "oklch(0.98 0.01 -90)");
  }
  // The dark half comes from DARK_SCALE, so its backgrounds match those of generate_brand_pair for
  // the same colour.
  EXPECT_EQ(hexes_of(set.dark), hexes_of(brand_pair("#404040").dark));
}

// Random colours, in every form, keep the palette's promises.
TEST(BrandPairProperty, EveryPaletteKeepsItsPromises) {
  // A fixed seed makes the 400 inputs the same on every run.
  std::mt19937 random(20240605);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const std::regex hex_form("#[0-9a-f]{6}");
  for (int n = 0; n < 400; ++n) {
    // Even rounds use random RGB bytes, odd rounds raw OKLCH with lightness from -0.05 to 1.05,
    // chroma up to 0.45 and hue anywhere in -360..360.
    const color::ColorInput input =
        n % 2 == 0 ? color::ColorInput(color::ColorInput::Rgb{static_cast<std::uint8_t>(byte(random)),
                                                              static_cast<std::uint8_t>(byte(random)),
                                                              static_cast<std::uint8_t>(byte(random))})
                   : color::ColorInput(color::Oklch{unit(random) * 1.1f - 0.05f, unit(random) * 0.45f,
                                                    unit(random) * 720.0f - 360.0f});
    const auto base = input.to_oklch();
    ASSERT_TRUE(base.ok());
    const auto result = generate_brand_pair(input);
    ASSERT_TRUE(result.ok());
    const PaletteSet& set = *result;
    ASSERT_EQ(set.light.swatches.size(), 10u);
    ASSERT_EQ(set.dark.swatches.size(), 10u);
    // Step 5 is the base itself in both palettes.
    EXPECT_EQ(set.light.swatches[5].hex, set.dark.swatches[5].hex);
    EXPECT_EQ(set.light.swatches[5].css, set.dark.swatches[5].css);
    for (const palette::Palette* palette : {&set.light, &set.dark}) {
      for (const audit::Swatch& swatch : palette->swatches) {
        EXPECT_TRUE(std::regex_match(swatch.hex, hex_form)) << swatch.hex;
        EXPECT_GE(swatch.contrast.ratio, 4.5f) << swatch.css;
        EXPECT_NE(swatch.contrast.level, "Fail") << swatch.css;
      }
    }
    if (base->l < 0.21f || base->l > 0.94f) continue;
    for (std::size_t i = 1; i < 10; ++i) {
      // Light palettes must not get lighter from step to step and dark ones must not get darker;
      // equal neighbours are allowed.
      EXPECT_LE(set.light.swatches[i].l, set.light.swatches[i - 1].l) << base->l << " at " << i;
      EXPECT_GE(set.dark.swatches[i].l, set.dark.swatches[i - 1].l) << base->l << " at " << i;
    }
  }
}

}  // namespace
}  // namespace morvane::api
