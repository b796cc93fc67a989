/*
 * Tests the brand theme from colour text to output. One CSS colour yields a light and a dark scope
 * of ten steps each, written in the tessaril.theme layer. The SCSS and Tailwind outputs repeat
 * that layer and then add variables or an @theme block. Any colour the engine rejects comes back
 * as the same ColorError from brand_scopes and from all three emitters.
 */
#include <gtest/gtest.h>

#include "emit/pipeline.h"

namespace {

using emit::Scope;

// The brand theme of #236ce1: the engine builds step 500 of both palettes from the colour itself.
constexpr const char* kCss =
    "@layer tessaril.theme {\n"
    "  :root,\n"
    "  [data-theme=\"light\"] {\n"
    "    --tessaril-color-brand-50: #eff8ff;\n"
    "    --tessaril-color-brand-100: #cbe5ff;\n"
    "    --tessaril-color-brand-200: #9bcaff;\n"
    "    --tessaril-color-brand-300: #7ab3ff;\n"
    "    --tessaril-color-brand-400: #5594fd;\n"
    "    --tessaril-color-brand-500: #236ce1;\n"
    "    --tessaril-color-brand-600: #1150b2;\n"
    "    --tessaril-color-brand-700: #002c7d;\n"
    "    --tessaril-color-brand-800: #001352;\n"
    "    --tessaril-color-brand-900: #000532;\n"
    "  }\n"
    "  [data-theme=\"dark\"] {\n"
    "    --tessaril-color-brand-50: #121922;\n"
    "    --tessaril-color-brand-100: #0e2140;\n"
    "    --tessaril-color-brand-200: #022968;\n"
    "    --tessaril-color-brand-300: #033a8c;\n"
    "    --tessaril-color-brand-400: #1452b5;\n"
    "    --tessaril-color-brand-500: #236ce1;\n"
    "    --tessaril-color-brand-600: #5291f9;\n"
    "    --tessaril-color-brand-700: #7cb5ff;\n"
    "    --tessaril-color-brand-800: #a6d6ff;\n"
    "    --tessaril-color-brand-900: #c8edff;\n"
    "  }\n"
    "}\n";

// The SCSS output is the CSS layer followed by these lines; the leading blank line comes from
// append_scss_vars, and each name appears once though both scopes define it.
constexpr const char* kScssVariables =
    "\n"
    "$tessaril-color-brand-50: var(--tessaril-color-brand-50);\n"
    "$tessaril-color-brand-100: var(--tessaril-color-brand-100);\n"
    "$tessaril-color-brand-200: var(--tessaril-color-brand-200);\n"
    "$tessaril-color-brand-300: var(--tessaril-color-brand-300);\n"
    "$tessaril-color-brand-400: var(--tessaril-color-brand-400);\n"
    "$tessaril-color-brand-500: var(--tessaril-color-brand-500);\n"
    "$tessaril-color-brand-600: var(--tessaril-color-brand-600);\n"
    "$tessaril-color-brand-700: var(--tessaril-color-brand-700);\n"
    "$tessaril-color-brand-800: var(--tessaril-color-brand-800);\n"
    "$tessaril-color-brand-900: var(--tessaril-color-brand-900);\n";

// The names keep the color group, since kNamespaces does not rename it. Each name is written once,
// taken from the light scope's tokens before the dark scope's duplicates are skipped.
constexpr const char* kTailwindBlock =
    "\n"
    "@theme inline {\n"
    "  --color-brand-50: var(--tessaril-color-brand-50);\n"
    "  --color-brand-100: var(--tessaril-color-brand-100);\n"
    "  --color-brand-200: var(--tessaril-color-brand-200);\n"
    "  --color-brand-300: var(--tessaril-color-brand-300);\n"
    "  --color-brand-400: var(--tessaril-color-brand-400);\n"
    "  --color-brand-500: var(--tessaril-color-brand-500);\n"
    "  --color-brand-600: var(--tessaril-color-brand-600);\n"
    "  --color-brand-700: var(--tessaril-color-brand-700);\n"
    "  --color-brand-800: var(--tessaril-color-brand-800);\n"
    "  --color-brand-900: var(--tessaril-color-brand-900);\n"
    "}\n";

// Exact text for all three formats; the SCSS and Tailwind outputs begin with exactly the CSS
// output.
TEST(Brand, ThemeOfOneColourInEachFormat) {
  auto css = emit::emit_theme_brand_css("#236ce1");
  auto scss = emit::emit_theme_brand_scss("#236ce1");
  auto tailwind = emit::emit_theme_brand_tailwind("#236ce1");
  ASSERT_TRUE(css && scss && tailwind);
  EXPECT_EQ(*css, kCss);
  EXPECT_EQ(*scss, std::string(kCss) + kScssVariables);
  EXPECT_EQ(*tailwind, std::string(kCss) + kTailwindBlock);
}

// Checks structure only, apart from step 500, which both palettes take from the input colour:
// rgb(10 119 85) in hex is #0a7755, since 10 is 0a, 119 is 77 and 85 is 55.
TEST(Brand, TwoScopesOfTenStepsEach) {
  auto scopes = emit::brand_scopes("rgb(10 119 85)");
  ASSERT_TRUE(scopes);
  ASSERT_EQ(scopes->size(), 2u);
  EXPECT_EQ((*scopes)[0].selectors, (std::vector<std::string>{":root", "[data-theme=\"light\"]"}));
  EXPECT_EQ((*scopes)[1].selectors, (std::vector<std::string>{"[data-theme=\"dark\"]"}));
  const std::vector<std::string> steps = {"50",  "100", "200", "300", "400",
                                          "500", "600", "700", "800", "900"};
  for (const Scope& scope : *scopes) {
    ASSERT_EQ(scope.tokens.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(scope.tokens[i].path, (std::vector<std::string>{"color", "brand", steps[i]}));
      // Each value is a six-digit hex colour: '#' followed by six characters, seven in all.
      EXPECT_EQ(scope.tokens[i].value.size(), 7u);
      EXPECT_EQ(scope.tokens[i].value[0], '#');
    }
  }
  // Index 5 is step 500 in both scopes, so light and dark share the input colour there.
  EXPECT_EQ((*scopes)[0].tokens[5].value, (*scopes)[1].tokens[5].value);
  EXPECT_EQ((*scopes)[0].tokens[5].value, "#0a7755");
}

TEST(Brand, AColourTheEngineRejectsComesBackAsItsError) {
  // Empty text, a word, trailing junk, five hex digits and an alias are all rejected. The expected
  // error is a ColorError built from the same text, and every emitter must return that error
  // rather than output of its own.
  for (const char* text : {"", "nope", " #236ce1x", "#12345", "{color.brand.500}"}) {
    const morvane::color::ColorError expected{text};
    auto scopes = emit::brand_scopes(text);
    ASSERT_FALSE(scopes) << text;
    EXPECT_EQ(scopes.error(), expected);
    // The three brand emitters share one signature, so plain function pointers can iterate over
    // them.
    for (auto* op :
         {emit::emit_theme_brand_css, emit::emit_theme_brand_scss, emit::emit_theme_brand_tailwind}) {
      auto result = op(text);
      ASSERT_FALSE(result) << text;
      EXPECT_EQ(result.error(), expected);
    }
  }
}

}  // namespace
