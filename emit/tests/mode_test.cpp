/*
 * Tests how modes become scopes. scope_selectors gives a mode its data-attribute selector, with
 * :root first for the default mode of its axis. axis_scopes merges the tokens of each mode across
 * documents and orders the scopes with the default mode first, then byte order.
 */
#include "emit/mode.h"

#include <gtest/gtest.h>

#include "json_text.h"

namespace {

using emit::ModeAxis;
using emit::Scope;
using emit_test::parse;

using Selectors = std::vector<std::string>;

// Only light on the theme axis and comfortable on the density axis get :root; matching is
// case-sensitive and per axis, and the mode text is inserted unescaped, even when empty.
TEST(Mode, SelectorsOfTheDefaultModeStartWithRoot) {
  const struct {
    ModeAxis axis;
    const char* mode;
    Selectors selectors;
  } cases[] = {
      {ModeAxis::Theme, "light", {":root", "[data-theme=\"light\"]"}},
      {ModeAxis::Theme, "dark", {"[data-theme=\"dark\"]"}},
      {ModeAxis::Theme, "Light", {"[data-theme=\"Light\"]"}},
      {ModeAxis::Theme, "comfortable", {"[data-theme=\"comfortable\"]"}},
      {ModeAxis::Density, "comfortable", {":root", "[data-density=\"comfortable\"]"}},
      {ModeAxis::Density, "compact", {"[data-density=\"compact\"]"}},
      {ModeAxis::Density, "light", {"[data-density=\"light\"]"}},
      {ModeAxis::Theme, "a\"b", {"[data-theme=\"a\"b\"]"}},  // unescaped
      {ModeAxis::Theme, "", {"[data-theme=\"\"]"}},
  };
  for (const auto& c : cases) EXPECT_EQ(emit::scope_selectors(c.axis, c.mode), c.selectors) << c.mode;
}

// Takes the last selector of each scope, which is the data-attribute one whether or not :root
// precedes it.
Selectors selectors_of(const std::vector<Scope>& scopes) {
  Selectors all;
  for (const Scope& s : scopes) all.push_back(s.selectors.back());
  return all;
}

// The default mode leads, and the rest follow in byte order of their names, whatever order the
// document lists them in.
TEST(Mode, DefaultModeFirstThenByteOrder) {
  const auto density = emit::axis_scopes(
      ModeAxis::Density, {parse(R"({"spacious": {}, "dense": {}, "compact": {}, "comfortable": {}})")});
  EXPECT_EQ(selectors_of(density), (Selectors{"[data-density=\"comfortable\"]", "[data-density=\"compact\"]",
                                              "[data-density=\"dense\"]", "[data-density=\"spacious\"]"}));
  EXPECT_EQ(density[0].selectors.front(), ":root");

  // Without the default mode nothing carries :root; capitals sort first.
  const auto theme = emit::axis_scopes(ModeAxis::Theme, {parse(R"({"dark": {}, "Light": {}, "dim": {}})")});
  EXPECT_EQ(theme, (std::vector<Scope>{{{"[data-theme=\"Light\"]"}, {}},
                                       {{"[data-theme=\"dark\"]"}, {}},
                                       {{"[data-theme=\"dim\"]"}, {}}}));
}

// Documents merge by mode name: light takes z from the first document and a from the third, in
// that order, and its alias is linked; a document that is not an object adds nothing.
TEST(Mode, AModeCollectsItsTokensFromEveryDocumentInDocumentOrder) {
  const auto scopes = emit::axis_scopes(
      ModeAxis::Theme,
      {parse(R"({"dark": {"z": {"$value": "1"}}, "light": {"z": {"$value": "{a.b}"}}})"), parse("[]"),
       parse(R"({"light": {"a": {"$value": "2"}}, "dim": {"a": {"$value": 3}}})")});
  const std::vector<Scope> expected = {
      {{":root", "[data-theme=\"light\"]"}, {{{"z"}, "var(--tessaril-a-b)"}, {{"a"}, "2"}}},
      {{"[data-theme=\"dark\"]"}, {{{"z"}, "1"}}},
      {{"[data-theme=\"dim\"]"}, {{{"a"}, "3"}}},
  };
  EXPECT_EQ(scopes, expected);
  // No documents give no scopes.
  EXPECT_TRUE(emit::axis_scopes(ModeAxis::Density, {}).empty());
}

}  // namespace
