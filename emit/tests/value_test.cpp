/*
 * Checks number formatting: format_number divides by 16 and adds rem for the seven length groups,
 * divides by 100 for opacity, and leaves other groups unitless, while value::trim writes the
 * resulting text.
 */
#include "emit/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Value, FormatNumberTakesTheUnitFromTheGroupAlone) {
  const struct {
    const char* group;
    double x;
    const char* text;
  } cases[] = {
      {"space", 4, "0.25rem"},
      {"space", 0, "0rem"},
      {"size", 344, "21.5rem"},
      {"font-size", 15, "0.9375rem"},
      {"line-height", 168, "10.5rem"},
      {"radii", 9999, "624.9375rem"},
      {"border-width", 1, "0.0625rem"},
      {"letter-spacing", 1.2000000476837158, "0.075rem"},
      {"letter-spacing", -2.4000000953674316, "-0.15rem"},
      {"opacity", 90, "0.9"},
      {"opacity", 100, "1"},
      {"opacity", 0, "0"},
      {"opacity", 2.5, "0.025"},
      {"font-weight", 600, "600"},
      {"radio", 7, "7"},
      // Case counts, and so does every byte of the group.
      {"Space", 4, "4"},
      {"spaces", 4, "4"},
      {"", 4, "4"},
  };
  // For example, letter-spacing 1.2000000476837158 / 16 = 0.0750000029..., which trim cuts to
  // 0.075.
  for (const auto& c : cases) {
    EXPECT_EQ(emit::format_number(c.group, c.x), c.text) << c.group << " " << c.x;
  }
}

TEST(Value, TrimRoundsToFourDecimalsHalfToEvenAndDropsTrailingZeros) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {100, "100"},
      {10, "10"},
      {0, "0"},
      {1.5, "1.5"},
      {0.03125, "0.0312"},  // exactly halfway: the even digit
      {0.09375, "0.0938"},  // exactly halfway: the even digit
      {1.0 / 3.0, "0.3333"},
      {2.0 / 3.0, "0.6667"},
      {0.00005, "0.0001"},  // the double lies just above the halfway point
      {0.00004999, "0"},
      {-0.0, "-0"},
      {-0.00001, "-0"},
      {-1.25, "-1.25"},
      {1e21, "1000000000000000000000"},  // never an exponent
      {123456.78905, "123456.7891"},     // the double lies above the halfway point
  };
  // 0.03125 sits halfway between 0.0312 and 0.0313 and half to even keeps the 2; -0.00001 rounds
  // to zero yet keeps its minus sign.
  for (const auto& c : cases) EXPECT_EQ(emit::value::trim(c.x), c.text) << c.x;
}

// A negative zero, whether written or rounded to, keeps its minus sign with or without a unit.
TEST(Value, NegativeZeroKeepsItsSignWithAndWithoutUnit) {
  EXPECT_EQ(emit::format_number("font-weight", -0.0), "-0");
  EXPECT_EQ(emit::format_number("space", -0.0), "-0rem");
  EXPECT_EQ(emit::format_number("font-weight", -0.00001), "-0");
}

TEST(Value, TheLargestDoubleIsWrittenOutInFull) {
  const std::string text = emit::value::trim(std::numeric_limits<double>::max());
  // The largest double has 309 integer digits and is written out without an exponent.
  EXPECT_EQ(text.size(), 309u);
  EXPECT_EQ(text.substr(0, 6), "179769");
}

}  // namespace
