/*
 * Tests emit_layer and emit_css on hand-built scopes. Selectors and declarations are written in
 * the given order, without escaping or deduplication, and an empty scope still gets its braces.
 * emit_css puts a layer-order statement and a blank line before the tessaril.tokens layer.
 */
#include "emit/css.h"

#include <gtest/gtest.h>

namespace {

using emit::Scope;

// A repeated name, a value containing ; and }, and a quote inside a selector all pass through
// verbatim; the path {"","e"} yields --tessaril--e with a doubled hyphen.
TEST(Css, LayerWritesEveryScopeAndTokenInOrderUnescaped) {
  const std::vector<Scope> scopes = {
      {{":root", "[data-theme=\"light\"]", "[data-x=\"\"\"]"},
       {{{"b"}, "2"}, {{"a", "x"}, "1"}, {{"b"}, "again"}, {{"v"}, "a;b}c"}}},
      {{"[data-theme=\"dark\"]"}, {}},
      {{"[one]"}, {{{"", "e"}, "x"}}},
  };
  EXPECT_EQ(emit::emit_layer("some.layer", scopes),
            "@layer some.layer {\n"
            "  :root,\n"
            "  [data-theme=\"light\"],\n"
            "  [data-x=\"\"\"] {\n"
            "    --tessaril-b: 2;\n"
            "    --tessaril-a-x: 1;\n"
            "    --tessaril-b: again;\n"
            "    --tessaril-v: a;b}c;\n"
            "  }\n"
            "  [data-theme=\"dark\"] {\n"
            "  }\n"
            "  [one] {\n"
            "    --tessaril--e: x;\n"
            "  }\n"
            "}\n");
}

// With no scopes, only the layer's braces remain, plus the order statement for emit_css.
TEST(Css, WithoutScopesTheLayerIsEmpty) {
  EXPECT_EQ(emit::emit_layer("tessaril.theme", {}), "@layer tessaril.theme {\n}\n");
  EXPECT_EQ(emit::emit_css({}),
            "@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, tessaril.states;\n"
            "\n"
            "@layer tessaril.tokens {\n"
            "}\n");
}

// The order statement is 90 characters: "@layer " is 7, and the five comma- or semicolon-ended
// layer names with their spaces add 16, 16, 15, 19 and 17.
TEST(Css, TheLayerOrderStatementComesFirst) {
  const std::string text = emit::emit_css({{{":root"}, {{{"space", "space-4"}, "0.25rem"}}}});
  EXPECT_EQ(text,
            "@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, tessaril.states;\n"
            "\n"
            "@layer tessaril.tokens {\n"
            "  :root {\n"
            "    --tessaril-space-space-4: 0.25rem;\n"
            "  }\n"
            "}\n");
  EXPECT_EQ(text.find('\n'), 90u);
}

}  // namespace
