/*
 * Checks the emitters end to end: token sources of base, theme and density documents go through
 * token_scopes into scopes, which the CSS emitter writes inside the tokens layer, the SCSS emitter
 * extends with one variable per name, and the Tailwind emitter maps to @theme entries. Expected
 * texts are compared byte for byte, so order, blank lines and indentation all count.
 */
#include "emit/pipeline.h"

#include <gtest/gtest.h>

#include "json_text.h"

namespace {

using emit::Scope;
using emit::TokenSources;
using emit_test::parse;

// Every CSS output, and so every SCSS output, starts with this declaration of the five layers and
// a blank line.
constexpr const char* kLayerOrder =
    "@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, tessaril.states;\n\n";

// One base document: a number in the space group and a token whose value aliases it by its dotted
// path.
TokenSources worked_example() {
  TokenSources s;
  s.base.push_back(parse(R"({
    "space": {"space-4": {"$type": "number", "$value": 4}},
    "focus": {"ring": {"width": {"$type": "number", "$value": "{space.space-4}"}}}
  })"));
  return s;
}

TEST(Pipeline, WorkedExampleInEachFormat) {
  // The number 4 in the space group becomes 4 / 16 = 0.25rem, and the alias {space.space-4}
  // becomes a var() of that token's dashed name; focus is written before space although the
  // document lists space first.
  const std::string css = std::string(kLayerOrder) +
                          "@layer tessaril.tokens {\n"
                          "  :root {\n"
                          "    --tessaril-focus-ring-width: var(--tessaril-space-space-4);\n"
                          "    --tessaril-space-space-4: 0.25rem;\n"
                          "  }\n"
                          "}\n";
  EXPECT_EQ(emit::emit_tokens_css(worked_example()), css);
  // SCSS is the CSS text plus a blank line and one variable per token pointing at its custom
  // property.
  EXPECT_EQ(emit::emit_tokens_scss(worked_example()),
            css +
                "\n"
                "$tessaril-focus-ring-width: var(--tessaril-focus-ring-width);\n"
                "$tessaril-space-space-4: var(--tessaril-space-space-4);\n");
  // Tailwind names drop the tessaril prefix; the space group is renamed spacing, while focus stays
  // as it is.
  EXPECT_EQ(emit::emit_tailwind_tokens(worked_example()),
            "@theme inline {\n"
            "  --focus-ring-width: var(--tessaril-focus-ring-width);\n"
            "  --spacing-space-4: var(--tessaril-space-space-4);\n"
            "}\n");
}

TEST(Pipeline, TheRootScopeComesFirstEvenWhenEmpty) {
  TokenSources s;
  // Sources with no documents still give a single :root scope without tokens.
  EXPECT_EQ(emit::token_scopes(s), (std::vector<Scope>{{{":root"}, {}}}));
  s.theme.push_back(parse(R"({"dark": {"a": {"$value": "1"}}})"));
  s.density.push_back(parse(R"({"dark": {"a": {"$value": "2"}}})"));
  // The same mode on both axes: one scope per axis.
  EXPECT_EQ(emit::token_scopes(s), (std::vector<Scope>{{{":root"}, {}},
                                                       {{"[data-theme=\"dark\"]"}, {{{"a"}, "1"}}},
                                                       {{"[data-density=\"dark\"]"}, {{{"a"}, "2"}}}}));
}

TEST(Pipeline, BaseDocumentsInListOrderWithAliasesLinked) {
  TokenSources s;
  s.base.push_back(parse(R"({"b": {"$value": "{x.y}"}})"));
  s.base.push_back(parse(R"({"a": {"$value": "2"}})"));
  // Tokens of several base documents join the one :root scope in list order, b before a, and an
  // alias to a path no document defines is still written as a var().
  EXPECT_EQ(emit::token_scopes(s),
            (std::vector<Scope>{{{":root"}, {{{"b"}, "var(--tessaril-x-y)"}, {{"a"}, "2"}}}}));
}

// Light holds a and c, dark a and b: css and scss follow the scopes (light first), Tailwind
// the document's byte order (dark first).
TEST(Pipeline, ScssFollowsTheScopesTailwindTheDocuments) {
  TokenSources s;
  s.theme.push_back(parse(R"({"dark": {"a": {"$value": "{p.q}"}, "b": {"$value": "2"}},
                              "light": {"a": {"$value": "3"}, "c": {"$value": "4"}}})"));
  // The light scope's selector list begins with :root, and the base scope, empty here, is still
  // written first as an empty :root block.
  const std::string css = std::string(kLayerOrder) +
                          "@layer tessaril.tokens {\n"
                          "  :root {\n"
                          "  }\n"
                          "  :root,\n"
                          "  [data-theme=\"light\"] {\n"
                          "    --tessaril-a: 3;\n"
                          "    --tessaril-c: 4;\n"
                          "  }\n"
                          "  [data-theme=\"dark\"] {\n"
                          "    --tessaril-a: var(--tessaril-p-q);\n"
                          "    --tessaril-b: 2;\n"
                          "  }\n"
                          "}\n";
  EXPECT_EQ(emit::emit_tokens_css(s), css);
  // Name a appears in both modes and is written once, at the place where the light scope first had
  // it.
  EXPECT_EQ(emit::emit_tokens_scss(s), css +
                                           "\n"
                                           "$tessaril-a: var(--tessaril-a);\n"
                                           "$tessaril-c: var(--tessaril-c);\n"
                                           "$tessaril-b: var(--tessaril-b);\n");
  EXPECT_EQ(emit::emit_tailwind_tokens(s),
            "@theme inline {\n"
            "  --a: var(--tessaril-a);\n"
            "  --b: var(--tessaril-b);\n"
            "  --c: var(--tessaril-c);\n"
            "}\n");
}

TEST(Pipeline, TailwindTakesBaseThenThemeThenDensityDocumentsUnmerged) {
  TokenSources s;
  s.density.push_back(parse(R"({"comfortable": {"d": {"$value": 1}}, "compact": {"c": {"$value": 1}}})"));
  s.theme.push_back(parse(R"({"light": {"t2": {"$value": 1}}})"));
  s.theme.push_back(
      parse(R"({"dark": {"t1": {"$value": 1}}, "light": {"t2": {"$value": 1}, "t3": {"$value": 1}}})"));
  s.base.push_back(parse(R"({"space": {"x": {"$value": "{b.c}"}}})"));
  // Tailwind reads base, then theme, then density documents, each in list order and in its own
  // order of modes, and writes each name once: t2 from the second theme document is not repeated.
  EXPECT_EQ(emit::emit_tailwind_tokens(s),
            "@theme inline {\n"
            "  --spacing-x: var(--tessaril-space-x);\n"
            "  --t2: var(--tessaril-t2);\n"
            "  --t1: var(--tessaril-t1);\n"
            "  --t3: var(--tessaril-t3);\n"
            "  --d: var(--tessaril-d);\n"
            "  --c: var(--tessaril-c);\n"
            "}\n");
}

}  // namespace
