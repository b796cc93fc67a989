// The built-in component files against the stylesheet contract: the layers they re-open, the
// custom properties they declare and the token properties they read.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/ports/registry.h"

namespace {

// Reads one file from the built-in registry; a failure is recorded and an empty string returned,
// so the later checks still run and fail visibly.
std::string component_file(const std::string& component, const std::string& file) {
  ports::EmbeddedRegistry registry;
  auto bytes = registry.file(component, file);
  EXPECT_TRUE(bytes.ok()) << component << "/" << file;
  return bytes.ok() ? std::move(bytes).value() : std::string();
}

// Returns capture group 1 of each non-overlapping match in text order, so every pattern passed in
// needs that group.
std::vector<std::string> all_matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

// The defaulted == lets vectors of declarations compare whole, name and value, in order.
struct Declaration {
  std::string name;
  std::string value;
  friend bool operator==(const Declaration&, const Declaration&) = default;
};

// The component's own custom properties: those the root rule declares, in order, with defaults.
std::vector<Declaration> api_properties(const std::string& component, const std::string& css) {
  // The root rule runs from the opening selector to the first closing brace after it, so it must
  // hold no nested block. A declaration is matched only where it starts a line, its value running
  // to the semicolon: a line --tessaril-x: 4px; gives name --tessaril-x and value 4px.
  const std::string opening = ".tessaril-" + component + " {";
  const size_t start = css.find(opening);
  EXPECT_NE(start, std::string::npos);
  const std::string root_rule = css.substr(start, css.find('}', start) - start);
  std::vector<Declaration> declarations;
  const std::regex re(R"(\n\s*(--tessaril-[a-z0-9-]+):\s*([^;]+);)");
  for (auto it = std::sregex_iterator(root_rule.begin(), root_rule.end(), re); it != std::sregex_iterator();
       ++it) {
    declarations.push_back({(*it)[1].str(), (*it)[2].str()});
  }
  return declarations;
}

std::set<std::string> names(const std::vector<Declaration>& declarations) {
  std::set<std::string> result;
  for (const auto& d : declarations) result.insert(d.name);
  return result;
}

// The token properties each stylesheet reads from the token output.
std::set<std::string> button_tokens() {
  // 3 intents times 7 roles give 21, link colours add 3, the border width 1, and 5 sizes times 5
  // control parts plus 4 label parts give 45, which makes 70 in all.
  std::set<std::string> tokens;
  for (const std::string intent : {"primary", "secondary", "danger"}) {
    for (const std::string role : {"default", "hover", "active", "foreground-default", "border-default",
                                   "border-hover", "border-active"}) {
      tokens.insert("--tessaril-action-" + intent + "-" + role);
    }
  }
  for (const std::string state : {"default", "hover", "active"}) {
    tokens.insert("--tessaril-action-link-foreground-" + state);
  }
  tokens.insert("--tessaril-framed-control-border-width");
  for (const std::string size : {"xs", "sm", "md", "lg", "xl"}) {
    for (const std::string part : {"radius", "height", "padding-inline", "gap", "icon-size"}) {
      tokens.insert("--tessaril-framed-control-" + size + "-" + part);
    }
    for (const std::string part : {"font-family", "font-size", "font-weight", "line-height"}) {
      tokens.insert("--tessaril-label-" + size + "-" + part);
    }
  }
  return tokens;
}

std::set<std::string> switch_tokens() {
  return {"--tessaril-border-strong",          "--tessaril-action-primary-default",
          "--tessaril-surface-default",        "--tessaril-switch-md-track-width",
          "--tessaril-switch-md-track-height", "--tessaril-switch-md-thumb-size",
          "--tessaril-switch-md-thumb-margin"};
}

// One row per built-in component: the token properties its stylesheet must read, the layers it
// must re-open in order, and how many API properties its root rule declares.
struct Stylesheet {
  std::string component;
  std::set<std::string> tokens;
  std::vector<std::string> layers;
  size_t api_count;
};

const Stylesheet kStylesheets[] = {
    {"button", button_tokens(), {"tessaril.base", "tessaril.variants", "tessaril.states"}, 13},
    {"switch", switch_tokens(), {"tessaril.base", "tessaril.states"}, 9},
};

TEST(BuiltInStylesheets, TokenListsHaveTheDocumentedSizes) {
  EXPECT_EQ(button_tokens().size(), 70u);
  EXPECT_EQ(switch_tokens().size(), 7u);
}

// Every var() reference must name an API property or a listed token, and the tokens actually read
// must equal the list, so an unused token fails as surely as an unknown one.
TEST(BuiltInStylesheets, EveryVarNamesAnApiOrTokenPropertyAndEveryTokenIsRead) {
  for (const auto& sheet : kStylesheets) {
    SCOPED_TRACE(sheet.component);
    const std::string css = component_file(sheet.component, "styles.css");
    const std::set<std::string> api = names(api_properties(sheet.component, css));
    std::set<std::string> read_tokens;
    for (const std::string& used : all_matches(css, R"(var\((--tessaril-[a-z0-9-]*))")) {
      if (api.contains(used)) continue;
      EXPECT_TRUE(sheet.tokens.contains(used)) << used << " is neither an API nor a token property";
      read_tokens.insert(used);
    }
    EXPECT_EQ(read_tokens, sheet.tokens);
  }
}

// Any line in the file that declares a custom property must redeclare an API property, so variant
// and state rules only change what API properties point at; no API name may also be a token name.
TEST(BuiltInStylesheets, ModifiersOnlyRepointApiProperties) {
  for (const auto& sheet : kStylesheets) {
    SCOPED_TRACE(sheet.component);
    const std::string css = component_file(sheet.component, "styles.css");
    const std::vector<Declaration> api = api_properties(sheet.component, css);
    EXPECT_EQ(api.size(), sheet.api_count);
    const std::set<std::string> api_names = names(api);
    for (const std::string& declared : all_matches(css, R"(\n\s*(--[a-z0-9-]+):)")) {
      EXPECT_TRUE(api_names.contains(declared)) << declared;
    }
    for (const std::string& name : api_names) EXPECT_FALSE(sheet.tokens.contains(name)) << name;
  }
}

// Layer blocks must appear in the listed order, and no @layer statement ending in a semicolon may
// declare an order.
TEST(BuiltInStylesheets, ReopenTheirLayersInOrderWithoutDeclaringTheOrder) {
  for (const auto& sheet : kStylesheets) {
    SCOPED_TRACE(sheet.component);
    const std::string css = component_file(sheet.component, "styles.css");
    EXPECT_EQ(all_matches(css, R"(@layer ([^\s{;]+) \{)"), sheet.layers);
    EXPECT_TRUE(all_matches(css, R"((@layer [^{]*;))").empty());
  }
}

// The expected SCSS is the CSS plus a line feed, then one variable per API property in root-rule
// order: --tessaril-x gives $tessaril-x: var(--tessaril-x);.
TEST(BuiltInStylesheets, ScssIsTheCssFollowedByOneVariablePerApiProperty) {
  for (const auto& sheet : kStylesheets) {
    SCOPED_TRACE(sheet.component);
    const std::string css = component_file(sheet.component, "styles.css");
    std::string expected = css + "\n";
    for (const auto& property : api_properties(sheet.component, css)) {
      const std::string name = property.name.substr(2);
      expected += "$" + name + ": var(--" + name + ");\n";
    }
    EXPECT_EQ(component_file(sheet.component, "styles.scss"), expected);
  }
}

TEST(BuiltInContracts, ListTheApiPropertiesWithTheirDefaultsInOrder) {
  for (const auto& sheet : kStylesheets) {
    SCOPED_TRACE(sheet.component);
    const std::string contract = component_file(sheet.component, "contract.json");
    std::vector<Declaration> listed;
    // The pattern expects the contract's exact spacing, so an entry written differently is not
    // picked up and the list comparison fails.
    const std::regex re(R"re(\{"name": "(--[^"]+)", "defaultsTo": "([^"]*)"\})re");
    for (auto it = std::sregex_iterator(contract.begin(), contract.end(), re); it != std::sregex_iterator();
         ++it) {
      listed.push_back({(*it)[1].str(), (*it)[2].str()});
    }
    EXPECT_EQ(listed, api_properties(sheet.component, component_file(sheet.component, "styles.css")));
  }
}

}  // namespace
