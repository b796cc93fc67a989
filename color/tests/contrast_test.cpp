/*
 * Checks relative luminance, the contrast ratio between two OKLCH colours, and how a ratio becomes
 * rounded text and a WCAG level.
 */
#include "morvane/audit/contrast.h"

#include <gtest/gtest.h>

#include <limits>

namespace morvane::audit {
namespace {

// With zero chroma, lightness 0.5 gives 0.125 (its cube), and lightness above 1 counts as 1.
TEST(RelativeLuminance, SpansZeroToOne) {
  EXPECT_EQ(relative_luminance({0, 0, 0}), 0.0f);
  EXPECT_EQ(relative_luminance({1, 0, 0}), 1.0f);
  EXPECT_EQ(relative_luminance({2, 0, 0}), 1.0f);
  EXPECT_NEAR(relative_luminance({0.5f, 0, 0}), 0.125f, 1e-6);
}

// The order of the two colours does not matter: (1 + 0.05) / (0 + 0.05) is 21 either way.
TEST(ContrastLowLevel, WhiteOnBlackIsTwentyOneEitherWay) {
  for (const auto& [a, b] :
       {std::pair<color::Oklch, color::Oklch>{{1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}) {
    const ContrastResult result = calculate_contrast_low_level(a, b);
    EXPECT_EQ(result.ratio, 21.0f);
    EXPECT_EQ(result.ratio_text, "21.00:1");
    EXPECT_EQ(result.level, "AAA");
  }
}

TEST(ContrastLowLevel, EqualColoursFail) {
  const ContrastResult result = calculate_contrast_low_level({0.4f, 0.1f, 30}, {0.4f, 0.1f, 30});
  EXPECT_EQ(result.ratio, 1.0f);
  EXPECT_EQ(result.ratio_text, "1.00:1");
  EXPECT_EQ(result.level, "Fail");
}

TEST(ContrastLowLevel, RatioIsRoundedToTwoDecimals) {
  // Grey 0.5 on black: (0.125 + 0.05) / 0.05 = 3.5 before rounding noise.
  const ContrastResult result = calculate_contrast_low_level({0.5f, 0, 0}, {0, 0, 0});
  // The ratio field itself is rounded to hundredths, not only its text.
  EXPECT_EQ(result.ratio, 350.0f / 100.0f);
  EXPECT_EQ(result.ratio_text, "3.50:1");
}

// One table row: a raw ratio, and the text and level get_contrast_result must give for it.
struct ResultCase {
  float ratio;
  std::string text;
  std::string level;
};

class ContrastResultTable : public testing::TestWithParam<ResultCase> {};

TEST_P(ContrastResultTable, Gives) {
  const ContrastResult result = get_contrast_result(GetParam().ratio);
  EXPECT_EQ(result.ratio_text, GetParam().text);
  EXPECT_EQ(result.level, GetParam().level);
}

// 4.5 is the lowest AA ratio and 7 the lowest AAA; anything below 4.5, NaN included, is Fail.
INSTANTIATE_TEST_SUITE_P(
    Table, ContrastResultTable,
    testing::Values(ResultCase{4.5f, "4.50:1", "AA"}, ResultCase{7.0f, "7.00:1", "AAA"},
                    ResultCase{4.49f, "4.49:1", "Fail"}, ResultCase{6.99f, "6.99:1", "AA"},
                    ResultCase{21.0f, "21.00:1", "AAA"}, ResultCase{1.0f, "1.00:1", "Fail"},
                    // Exact binary halves go to the even digit; 1.005f lies just below 1.005.
                    ResultCase{0.125f, "0.12:1", "Fail"}, ResultCase{0.375f, "0.38:1", "Fail"},
                    ResultCase{1.005f, "1.00:1", "Fail"},
                    ResultCase{std::numeric_limits<float>::quiet_NaN(), "NaN:1", "Fail"}));

}  // namespace
}  // namespace morvane::audit
