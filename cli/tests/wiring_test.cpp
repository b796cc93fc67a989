/*
 * Pins the dark-variant and layer snippet. Also checks contains_wiring, which tells whether a
 * stylesheet is already wired, and patch, which puts the snippet on top.
 */
#include "cli/wiring.h"

#include <gtest/gtest.h>

namespace wiring {
namespace {

TEST(Wiring, SnippetIsTwoLinesWithoutAFinalLineFeed) {
  EXPECT_EQ(kSnippet.size(), 128u);
  EXPECT_EQ(kSnippet,
            "@custom-variant dark (&:where([data-theme=\"dark\"], [data-theme=\"dark\"] *));\n"
            "@layer theme, base, components, tessaril, utilities;");
}

// Matching is case-sensitive and needs both '@custom-variant dark' and 'tessaril' somewhere in the
// text, in either order and whatever surrounds them.
TEST(Wiring, ContainsBothTextsAnywhere) {
  const struct {
    const char* text;
    bool wired;
  } cases[] = {
      {"", false},
      {"@custom-variant dark (&:where(.dark, .dark *));\n", false},
      {"@layer tessaril;\n", false},
      {"/* tessaril */\n@import \"tailwindcss\";\n@custom-variant dark (&:is(.x));\n", true},
      {"@custom-variant dark;@import 'tessaril.css';", true},
      {"@custom-variant Dark; tessaril", false},
      {"@custom-variant dark; Tessaril", false},
  };
  for (const auto& c : cases) EXPECT_EQ(contains_wiring(c.text), c.wired) << c.text;
  EXPECT_TRUE(contains_wiring(kSnippet));
}

// patch adds one line feed after the snippet and a blank line before any existing text. So empty
// text gives 129 bytes: the snippet's 128 plus one.
TEST(Wiring, PatchPutsTheSnippetOnTop) {
  EXPECT_EQ(patch(""), std::string(kSnippet) + "\n");
  EXPECT_EQ(patch("").size(), 129u);
  EXPECT_EQ(patch("@import \"tailwindcss\";\n"), std::string(kSnippet) + "\n\n@import \"tailwindcss\";\n");
  EXPECT_EQ(patch("\n"), std::string(kSnippet) + "\n\n\n");
}

}  // namespace
}  // namespace wiring
