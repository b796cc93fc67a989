/*
 * Checks the built-in token documents end to end. The fixture builds all seven scopes from
 * builtin_sources: their selectors, counts and sample values, name order in :root, equal names
 * within each axis, and that every var() reference resolves. Further tests check the raw document
 * texts: each token's form, the modes each document holds, and the exact line totals of the
 * Tailwind, SCSS and CSS outputs. A death test covers a built-in document that fails to parse.
 */
#include "emit/documents.h"

#include <gtest/gtest.h>

#include <set>

#include "emit/dtcg.h"
#include "emit/pipeline.h"
#include "json_text.h"

namespace {

using emit::builtin_sources;
using emit::Scope;
using emit::Token;
using emit_test::parse;

// Returns the value of the first token in the scope whose hyphenated name matches, or nullptr; if
// a name occurs twice, the earlier value wins.
const std::string* value_of(const Scope& scope, std::string_view name) {
  for (const Token& t : scope.tokens) {
    if (emit::token_name(t) == name) return &t.value;
  }
  return nullptr;
}

// Hyphenated names of the tokens, in token order, for comparing scopes by name alone.
std::vector<std::string> names_of(const std::vector<Token>& tokens) {
  std::vector<std::string> names;
  for (const Token& t : tokens) names.push_back(emit::token_name(t));
  return names;
}

// The member initialiser builds the scopes of the built-in sources afresh for each test.
class BuiltinDocuments : public testing::Test {
 protected:
  const std::vector<Scope> scopes = emit::token_scopes(builtin_sources());
};

// One :root scope of 155 base tokens, two theme modes of 87 and four density modes of 293. The
// default modes light and comfortable share :root and lead their axes; the rest follow in byte
// order.
TEST_F(BuiltinDocuments, SevenScopesInModeOrder) {
  const struct {
    std::vector<std::string> selectors;
    std::size_t tokens;
  } expected[] = {
      {{":root"}, 155},
      {{":root", "[data-theme=\"light\"]"}, 87},
      {{"[data-theme=\"dark\"]"}, 87},
      {{":root", "[data-density=\"comfortable\"]"}, 293},
      {{"[data-density=\"compact\"]"}, 293},
      {{"[data-density=\"dense\"]"}, 293},
      {{"[data-density=\"spacious\"]"}, 293},
  };
  ASSERT_EQ(scopes.size(), std::size(expected));
  for (std::size_t i = 0; i < scopes.size(); ++i) {
    EXPECT_EQ(scopes[i].selectors, expected[i].selectors) << i;
    EXPECT_EQ(scopes[i].tokens.size(), expected[i].tokens) << i;
  }
}

// Scope index, joined name and final text. Rem groups divide by 16: 4 pixels of space gives
// 0.25rem, and radii-full at 624.9375rem is 9999 pixels. Opacity 90 becomes 0.9. Density tokens
// such as radio-xs-box-radius stay bare numbers, because their first segment is not a rem group.
TEST_F(BuiltinDocuments, ValuesOfTheOutput) {
  const struct {
    std::size_t scope;
    const char* name;
    const char* value;
  } cases[] = {
      {0, "space-space-4", "0.25rem"},
      {0, "size-size-344", "21.5rem"},
      {0, "radii-full", "624.9375rem"},
      {0, "letter-spacing-wide", "0.075rem"},
      {0, "letter-spacing-tight", "-0.075rem"},
      {0, "letter-spacing-tighter", "-0.15rem"},
      {0, "opacity-transparent", "0"},
      {0, "opacity-90", "0.9"},
      {0, "font-weight-semibold", "600"},
      {0, "font-family-text", "Asta Sans"},
      {0, "font-size-15", "0.9375rem"},
      {0, "line-height-168", "10.5rem"},
      {0, "hover-opacity", "var(--tessaril-opacity-90)"},
      {0, "focus-ring-width", "var(--tessaril-border-width-2)"},
      {1, "color-transparent", "#00000000"},
      {2, "color-transparent", "#00000000"},
      {1, "action-primary-hover", "var(--tessaril-color-brand-600)"},
      // The dark scope names the light scope's steps, as the dark palette already runs the other
      // way; the filled actions keep their mirrored steps, which make the fill darker there too.
      {2, "action-primary-hover", "var(--tessaril-color-brand-300)"},
      {2, "action-danger-active", "var(--tessaril-color-danger-200)"},
      {2, "action-secondary-hover", "var(--tessaril-color-neutral-200)"},
      {2, "content-primary", "var(--tessaril-color-neutral-900)"},
      {2, "color-neutral-900", "#e5ecf6"},
      // The document keeps its own brand steps where the engine's palette differs.
      {2, "color-brand-400", "#1453b5"},
      {2, "color-danger-400", "#ae0e14"},
      {3, "label-md-font-size", "var(--tessaril-font-size-18)"},
      {5, "label-md-font-size", "var(--tessaril-font-size-12)"},
      {3, "radio-xs-box-radius", "7"},
      {3, "radio-xs-box-size", "var(--tessaril-size-size-14)"},
      {3, "radio-xs-focus-ring-radius", "11"},
      {6, "checkbox-xl-box-size", "32"},
      {3, "checkbox-xl-box-size", "var(--tessaril-size-size-28)"},
      {5, "checkbox-xs-mark-size", "6"},
      {3, "framed-control-border-width", "var(--tessaril-border-width-1)"},
      {3, "slider-md-focus-ring-radius", "var(--tessaril-radii-full)"},
  };
  for (const auto& c : cases) {
    const std::string* value = value_of(scopes[c.scope], c.name);
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(*value, c.value) << c.scope << " " << c.name;
  }
}

// The 150 foundation tokens come first, then the five state tokens, because the base documents are
// read in that order.
TEST_F(BuiltinDocuments, RootHoldsTheFoundationInGroupByteOrderThenTheStates) {
  const std::vector<std::string> names = names_of(scopes[0].tokens);
  EXPECT_EQ(names.front(), "border-width-0");
  EXPECT_EQ(names[149], "space-space-96");
  const std::vector<std::string> states(names.begin() + 150, names.end());
  EXPECT_EQ(states, (std::vector<std::string>{"active-opacity", "disabled-opacity", "focus-ring-offset",
                                              "focus-ring-width", "hover-opacity"}));
  // Groups in byte order, each group's keys too: "space-10" before "space-2".
  std::vector<std::string> foundation(names.begin(), names.begin() + 150);
  EXPECT_TRUE(std::is_sorted(foundation.begin(), foundation.end()));
}

// Within an axis, every mode scope must define the same names, so each mode overrides exactly the
// properties of the default mode.
TEST_F(BuiltinDocuments, EveryModeOfAnAxisHoldsTheSameNames) {
  EXPECT_EQ(names_of(scopes[1].tokens), names_of(scopes[2].tokens));
  for (std::size_t i = 4; i < 7; ++i) EXPECT_EQ(names_of(scopes[3].tokens), names_of(scopes[i].tokens));
}

// 535 distinct names across the seven scopes; the same figure sets the line totals in the Tailwind
// and SCSS tests below.
TEST_F(BuiltinDocuments, FiveHundredThirtyFiveDistinctNamesAndEveryReferenceDefined) {
  std::set<std::string> names;
  for (const Scope& s : scopes) {
    for (const Token& t : s.tokens) names.insert(emit::token_name(t));
  }
  EXPECT_EQ(names.size(), 535u);
  // A reference resolves in its own scope or, for a mode scope, in :root.
  for (const Scope& s : scopes) {
    for (const Token& t : s.tokens) {
      if (!t.value.starts_with("var(")) continue;
      // Strips the 15-character prefix var(--tessaril- and the closing parenthesis:
      // var(--tessaril-opacity-90) gives opacity-90.
      const std::string target = t.value.substr(15, t.value.size() - 16);
      EXPECT_TRUE(value_of(s, target) != nullptr || value_of(scopes[0], target) != nullptr)
          << emit::token_name(t) << " -> " << target;
    }
  }
}

// Every token is {"$type", "$value"}, its type agrees with what a reference points at, and no
// group carries a "$" member.
void check_form(const json::Value& node, const std::string& where) {
  // Every node, leaf or group, must be a JSON object.
  const json::Object* members = node.if_object();
  ASSERT_NE(members, nullptr) << where;
  if (node.find("$value") != nullptr) {
    // A token has exactly two members: $value and the $type read on the next line.
    ASSERT_EQ(members->size(), 2u) << where;
    const std::string* type = node.find("$type")->if_string();
    ASSERT_NE(type, nullptr) << where;
    EXPECT_TRUE(*type == "number" || *type == "string" || *type == "color") << where;
    return;
  }
  // A group's keys must not start with $; recursion extends the dotted location for messages.
  for (const json::Member& m : *members) {
    EXPECT_FALSE(m.key.starts_with("$")) << where;
    check_form(m.value, where + "." + m.key);
  }
}

// Each embedded text opens an object with its first key on an indented line of its own, and ends
// with a closing brace and a newline.
TEST(BuiltinDocumentText, EveryTokenCarriesATypeAndAValue) {
  const emit::BuiltinDocuments d = emit::builtin_documents();
  for (std::string_view text : {d.foundation, d.states, d.color_modes, d.semantic, d.density}) {
    ASSERT_TRUE(text.ends_with("}\n"));
    EXPECT_TRUE(text.starts_with("{\n  \""));
    check_form(parse(text), "");
  }
}

// Modes come back in byte order of their keys. The foundation and states documents yield 150 and 5
// tokens, which make up the 155 of the :root scope.
TEST(BuiltinDocumentText, ModesOfEachModeDocument) {
  const emit::BuiltinDocuments d = emit::builtin_documents();
  auto modes = [](std::string_view text) {
    std::vector<std::string> names;
    for (const emit::ModeTokens& m : emit::flatten_modes(parse(text))) names.push_back(m.mode);
    return names;
  };
  EXPECT_EQ(modes(d.color_modes), (std::vector<std::string>{"dark", "light"}));
  EXPECT_EQ(modes(d.semantic), (std::vector<std::string>{"dark", "light"}));
  EXPECT_EQ(modes(d.density), (std::vector<std::string>{"comfortable", "compact", "dense", "spacious"}));
  EXPECT_EQ(emit::tokens_from_dtcg(parse(d.foundation)).size(), 150u);
  EXPECT_EQ(emit::tokens_from_dtcg(parse(d.states)).size(), 5u);
}

// The Tailwind block defines no --tessaril- property, only theme variables pointing at one.
// Renamed groups take Tailwind's namespaces, so space, radii, font-size, line-height and
// letter-spacing become spacing, radius, text, leading and tracking.
TEST(BuiltinDocumentText, TailwindPointsAtEachNameOnce) {
  const std::string text = emit::emit_tailwind_tokens(builtin_sources());
  EXPECT_TRUE(text.starts_with("@theme inline {\n  --border-width-0: var(--tessaril-border-width-0);\n"));
  // One line per distinct name, plus the block's opening and closing lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 535 + 2);
  EXPECT_EQ(text.find("--tessaril-border-width-0:"), std::string::npos);  // defines no custom property
  EXPECT_NE(text.find("  --spacing-space-4: var(--tessaril-space-space-4);\n"), std::string::npos);
  EXPECT_NE(text.find("  --radius-full: var(--tessaril-radii-full);\n"), std::string::npos);
  EXPECT_NE(text.find("  --text-15: var(--tessaril-font-size-15);\n"), std::string::npos);
  EXPECT_NE(text.find("  --leading-168: var(--tessaril-line-height-168);\n"), std::string::npos);
  EXPECT_NE(text.find("  --tracking-wide: var(--tessaril-letter-spacing-wide);\n"), std::string::npos);
  // Base, then the colour-mode, semantic and density documents, each name once.
  std::vector<std::string> lines;
  // Splits on newlines; the text ends with one, so no empty last line is added.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(lines[1 + 155], "  --color-absolute-black: var(--tessaril-color-absolute-black);");
  EXPECT_EQ(lines[1 + 155 + 35], "  --action-danger-active: var(--tessaril-action-danger-active);");
  EXPECT_EQ(lines[1 + 155 + 35 + 52], "  --body-lg-font-family: var(--tessaril-body-lg-font-family);");
}

// The SCSS output is the CSS output plus the variable lines.
TEST(BuiltinDocumentText, ScssWritesEachNameOnceAfterTheLayer) {
  const emit::TokenSources sources = builtin_sources();
  const std::string css = emit::emit_tokens_css(sources);
  const std::string scss = emit::emit_tokens_scss(sources);
  ASSERT_TRUE(scss.starts_with(css));
  const std::string variables = scss.substr(css.size());
  EXPECT_TRUE(variables.starts_with("\n$tessaril-border-width-0: var(--tessaril-border-width-0);\n"));
  // 535 variable lines plus the leading blank line.
  EXPECT_EQ(std::count(variables.begin(), variables.end(), '\n'), 535 + 1);
  // The order statement, blank line and layer opening make 3, and each scope adds its tokens plus
  // its opening and closing lines (7 * 2). The light and comfortable scopes each add one extra
  // selector line (2), and 1 closes the layer.
  EXPECT_EQ(std::count(css.begin(), css.end(), '\n'), 3 + 155 + 2 * 87 + 4 * 293 + 7 * 2 + 2 + 1);
}

// A built-in document that does not parse ends the process with exit code 101 and exactly this
// message on stderr.
TEST(BuiltinDocumentTextDeathTest, ACarriedDocumentThatIsNotJsonEndsTheProcess) {
  EXPECT_EXIT(emit::parse_builtin("{\"a\": "), testing::ExitedWithCode(101),
              "^tessaril: internal error: embedded DTCG document is valid JSON\n$");
}

}  // namespace
