/*
 * Checks the Tailwind emitters: emit_tailwind turns tokens into one @theme inline block of names
 * aliasing the tessaril custom properties, and emit_theme_tailwind writes the scopes into the
 * tessaril.theme layer ahead of that block.
 */
#include "emit/tailwind.h"

#include <gtest/gtest.h>

namespace {

using emit::Token;

TEST(Tailwind, RenamesOnlyTheFirstSegmentOfFiveGroups) {
  // Only space, radii, font-size, line-height and letter-spacing are renamed, and only as the
  // first segment: font-size.radii keeps its radii, Space keeps its case, and a lone space becomes
  // --spacing.
  const std::vector<Token> tokens = {
      {{"space", "space-4"}, "v"},
      {{"radii", "full"}, "v"},
      {{"font-size", "radii"}, "v"},
      {{"line-height", "20"}, "v"},
      {{"letter-spacing", "wide"}, "v"},
      {{"size", "size-4"}, "v"},
      {{"border-width", "1"}, "v"},
      {{"font-weight", "bold"}, "v"},
      {{"opacity", "90"}, "v"},
      {{"color", "brand", "500"}, "v"},
      {{"Space", "x"}, "v"},
      {{"space"}, "v"},
  };
  EXPECT_EQ(emit::emit_tailwind(tokens),
            "@theme inline {\n"
            "  --spacing-space-4: var(--tessaril-space-space-4);\n"
            "  --radius-full: var(--tessaril-radii-full);\n"
            "  --text-radii: var(--tessaril-font-size-radii);\n"
            "  --leading-20: var(--tessaril-line-height-20);\n"
            "  --tracking-wide: var(--tessaril-letter-spacing-wide);\n"
            "  --size-size-4: var(--tessaril-size-size-4);\n"
            "  --border-width-1: var(--tessaril-border-width-1);\n"
            "  --font-weight-bold: var(--tessaril-font-weight-bold);\n"
            "  --opacity-90: var(--tessaril-opacity-90);\n"
            "  --color-brand-500: var(--tessaril-color-brand-500);\n"
            "  --Space-x: var(--tessaril-Space-x);\n"
            "  --spacing: var(--tessaril-space);\n"
            "}\n");
}

TEST(Tailwind, TheFirstTokenOfEachNameWinsByTokenName) {
  // space.x and space-x share the token name space-x, so only the first is written; spacing.x has
  // another token name and is written even though its Tailwind name collides.
  const std::vector<Token> tokens = {
      {{"space", "x"}, "1"},
      {{"spacing", "x"}, "2"},  // another token name, the same Tailwind name
      {{"space", "x"}, "3"},
      {{"space-x"}, "4"},  // the same token name from another path
  };
  EXPECT_EQ(emit::emit_tailwind(tokens),
            "@theme inline {\n"
            "  --spacing-x: var(--tessaril-space-x);\n"
            "  --spacing-x: var(--tessaril-spacing-x);\n"
            "}\n");
  // No tokens still give the block's opening and closing lines.
  EXPECT_EQ(emit::emit_tailwind({}), "@theme inline {\n}\n");
}

TEST(Tailwind, ThemeLayerThenOneBlockOverAllScopes) {
  const std::vector<emit::Scope> scopes = {
      {{":root", "[data-theme=\"light\"]"}, {{{"color", "brand", "500"}, "#3366ff"}}},
      {{"[data-theme=\"dark\"]"}, {{{"color", "brand", "500"}, "#6699ff"}}},
  };
  // The theme layer keeps each scope's own value, while the @theme block lists color-brand-500
  // once although both scopes define it.
  EXPECT_EQ(emit::emit_theme_tailwind(scopes),
            "@layer tessaril.theme {\n"
            "  :root,\n"
            "  [data-theme=\"light\"] {\n"
            "    --tessaril-color-brand-500: #3366ff;\n"
            "  }\n"
            "  [data-theme=\"dark\"] {\n"
            "    --tessaril-color-brand-500: #6699ff;\n"
            "  }\n"
            "}\n"
            "\n"
            "@theme inline {\n"
            "  --color-brand-500: var(--tessaril-color-brand-500);\n"
            "}\n");
}

TEST(TailwindDeathTest, AnEmptyPathEndsTheProcess) {
  // A token without segments makes the process exit with code 101 and this message instead of
  // yielding a name.
  EXPECT_EXIT(emit::emit_tailwind({{{}, "x"}}), testing::ExitedWithCode(101), "token path is never empty");
}

}  // namespace
