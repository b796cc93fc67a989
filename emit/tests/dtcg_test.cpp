/*
 * Tests reading DTCG documents into tokens. tokens_from_dtcg walks objects depth first in byte
 * order of their keys, with number formatting chosen by group. Other cases cover strings, other
 * value kinds, $ keys, empty keys and non-object documents. Further tests cover dtcg::collect's
 * handling of the caller's path, flatten_modes taking each top-level key as a mode, and which
 * values link_aliases rewrites into var() references.
 */
#include "emit/dtcg.h"

#include <gtest/gtest.h>

#include "emit/alias.h"
#include "json_text.h"

namespace {

using emit::ModeTokens;
using emit::Token;
using emit_test::parse;

// Parses the text and flattens it into tokens with tokens_from_dtcg.
std::vector<Token> tokens_of(std::string_view text) { return emit::tokens_from_dtcg(parse(text)); }

// Keys are visited in byte order, so Z precedes color and space-10 precedes space-2. Numbers in
// the space group become rem: 116 / 16 gives 7.25rem.
TEST(Dtcg, WalksEveryObjectInByteOrderOfItsKeysDepthFirst) {
  const auto tokens = tokens_of(R"({
    "space": {"space-2": {"$value": 2}, "space-10": {"$value": 10}, "space-116": {"$value": 116},
              "space-1": {"$value": 1}, "space-12": {"$value": 12}, "space-0": {"$value": 0}},
    "color": {"b": {"deep": {"$value": "#000"}}, "a": {"$value": "#fff"}},
    "Z": {"$value": "capital"}
  })");
  const std::vector<Token> expected = {
      {{"Z"}, "capital"},
      {{"color", "a"}, "#fff"},
      {{"color", "b", "deep"}, "#000"},
      {{"space", "space-0"}, "0rem"},
      {{"space", "space-1"}, "0.0625rem"},
      {{"space", "space-10"}, "0.625rem"},
      {{"space", "space-116"}, "7.25rem"},
      {{"space", "space-12"}, "0.75rem"},
      {{"space", "space-2"}, "0.125rem"},
  };
  EXPECT_EQ(tokens, expected);
}

// Opacity -3 becomes -0.03 through the divide-by-100 rule, and -0.0 keeps its sign. Space is
// matched case-sensitively, so Space stays bare. 18446744073709551615 is read as the double 2^64,
// and 2^64 / 16 = 2^60 = 1152921504606846976.
TEST(Dtcg, WhatAValueYields) {
  const struct {
    const char* document;
    std::vector<Token> tokens;
  } cases[] = {
      // Strings are never converted, quoted or trimmed.
      {R"({"space": {"x": {"$value": "16"}}})", {{{"space", "x"}, "16"}}},
      {R"({"space": {"x": {"$value": " 1 2 "}}})", {{{"space", "x"}, " 1 2 "}}},
      {R"({"Space": {"x": {"$value": 4}}})", {{{"Space", "x"}, "4"}}},
      {R"({"opacity": {"x": {"$value": -3}}})", {{{"opacity", "x"}, "-0.03"}}},
      {R"({"font-weight": {"x": {"$value": -0.0}}})", {{{"font-weight", "x"}, "-0"}}},
      {R"({"size": {"x": {"$value": 18446744073709551615}}})", {{{"size", "x"}, "1152921504606846976rem"}}},
      // Other kinds of value make nothing and hide the rest of their object.
      {R"({"a": {"$value": true, "b": {"$value": 1}}})", {}},
      {R"({"a": {"$value": null, "b": {"$value": 1}}})", {}},
      {R"({"a": {"$value": [1], "b": {"$value": 1}}})", {}},
      {R"({"a": {"$value": {"$value": 1}, "b": {"$value": 1}}})", {}},
      // A token's nested groups are not read.
      {R"({"a": {"$value": "x", "$type": "string", "b": {"$value": 1}}})", {{{"a"}, "x"}}},
      // "$" keys are skipped at every level, non-objects under a group too.
      {R"({"$value": 1})", {}},
      {R"({"$group": {"a": {"$value": 1}}, "g": {"$type": "number", "type": "string", "n": 2, "l": [], "t": {"$value": 1}}})",
       {{{"g", "t"}, "1"}}},
      // An empty key is an ordinary segment.
      {R"({"": {"x": {"$value": "v"}}})", {{{"", "x"}, "v"}}},
      {R"({"a": {"": {"$value": "v"}}})", {{{"a", ""}, "v"}}},
      // Documents that are no object.
      {R"([{"a": {"$value": 1}}])", {}},
      {R"("text")", {}},
      {"42", {}},
      {"{}", {}},
  };
  // The document text doubles as the failure message, so a mismatch shows which case failed.
  for (const auto& c : cases) EXPECT_EQ(tokens_of(c.document), c.tokens) << c.document;
}

// collect appends to the given vector and pushes segments onto the given path, popping each one
// before it returns, so the caller's path and earlier tokens survive.
TEST(Dtcg, CollectLeavesThePathAsItFoundIt) {
  const json::Value document = parse(R"({"g": {"a": {"$value": 1}, "b": {"c": {"$value": 2}}}})");
  std::vector<std::string> path = {"outer"};
  std::vector<Token> out = {{{"kept"}, "1"}};
  emit::dtcg::collect(*document.if_object(), path, out);
  EXPECT_EQ(path, std::vector<std::string>{"outer"});
  // The group of a token is its first path segment, whatever called the walk.
  const std::vector<Token> expected = {
      {{"kept"}, "1"}, {{"outer", "g", "a"}, "1"}, {{"outer", "g", "b", "c"}, "2"}};
  EXPECT_EQ(out, expected);
}

TEST(Dtcg, FlattenModesTakesEveryTopLevelKeyAsAMode) {
  const auto modes = emit::flatten_modes(parse(R"({
    "light": {"color": {"a": {"$value": "#fff"}}},
    "$type": "color",
    "dark": {"color": {"a": {"$value": "#000"}}, "$value": 3},
    "$extra": {"x": {"$value": 1}}
  })"));
  // Every top-level key becomes a mode in byte order, $ keys included. A non-object mode such as
  // $type yields no tokens, and a $value inside a mode is skipped like any $ key.
  const std::vector<ModeTokens> expected = {
      {"$extra", {{{"x"}, "1"}}},
      {"$type", {}},
      {"dark", {{{"color", "a"}, "#000"}}},
      {"light", {{{"color", "a"}, "#fff"}}},
  };
  EXPECT_EQ(modes, expected);
  // A document that is not an object yields no modes.
  EXPECT_TRUE(emit::flatten_modes(parse("[]")).empty());
  EXPECT_TRUE(emit::flatten_modes(parse("\"light\"")).empty());
}

// Only a value that both starts with { and ends with } is rewritten, and then wholly. Inner dots
// become hyphens with no trimming or splitting, so "{a.b} {c}" becomes a single reference.
TEST(Alias, RewritesBracedValuesIntoCustomPropertyReferences) {
  const struct {
    const char* value;
    const char* linked;
  } cases[] = {
      {"{color.brand.500}", "var(--tessaril-color-brand-500)"},
      {"{opacity.90}", "var(--tessaril-opacity-90)"},
      {"{}", "var(--tessaril-)"},
      {"{a.b} {c}", "var(--tessaril-a-b} {c)"},
      {"{ a..b }", "var(--tessaril- a--b )"},
      {"{", "{"},
      {"}", "}"},
      {" {a.b}", " {a.b}"},
      {"{a.b} ", "{a.b} "},
      {"a.b", "a.b"},
      {"", ""},
  };
  std::vector<Token> tokens;
  for (const auto& c : cases) tokens.push_back({{"g", "x"}, c.value});
  // link_aliases keeps the token count and every path, changing only values.
  const std::vector<Token> linked = emit::link_aliases(tokens);
  ASSERT_EQ(linked.size(), tokens.size());
  for (std::size_t i = 0; i < linked.size(); ++i) {
    EXPECT_EQ(linked[i].value, cases[i].linked) << cases[i].value;
    EXPECT_EQ(linked[i].path, tokens[i].path);
  }
}

}  // namespace
