#include <gtest/gtest.h>

#include "add_support.h"
#include "cli/commands/add.h"

namespace commands::add {
namespace {

// a and b depend on each other; d and e depend on components the index lacks.
constexpr std::string_view kIndex = R"({"version": "1", "components": {
  "b": {"version": "2", "dependsOn": {"components": ["a", "c"]}},
  "a": {"version": "1", "dependsOn": {"components": ["b"]}},
  "c": {"version": "3"},
  "d": {"version": "4", "dependsOn": {"components": ["c", "ghost"]}},
  "e": {"version": "5", "dependsOn": {"components": ["\u001b]0;owned\u0007"]}}
}})";

TEST(AddResolve, ExpandsDependenciesOnceInByteOrder) {
  const registry::RegistryIndex index = add_support::index_of(kIndex);
  const struct {
    std::vector<std::string> requested;
    Resolved resolved;
  } cases[] = {
      {{"c"}, {"c"}},
      {{"c", "c"}, {"c"}},
      {{"a"}, {"a", "b", "c"}},
      {{"c", "b", "a"}, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    auto resolved = resolve(index, c.requested);
    ASSERT_TRUE(resolved.ok()) << resolved.error().display();
    EXPECT_EQ(*resolved, c.resolved);
  }
}

TEST(AddResolve, ReportsTheFirstUnknownNameOfALastInFirstOutWalk) {
  const registry::RegistryIndex index = add_support::index_of(kIndex);
  const struct {
    std::vector<std::string> requested;
    std::string reported;
  } cases[] = {
      {{"x"}, "x"},
      {{"x", "y"}, "y"},                 // the name given last is looked up first
      {{"x", "a"}, "x"},                 // a and its dependencies resolve before x is reached
      {{"d"}, "ghost"},                  // a missing dependency is reported like a requested name
      {{"x", "d"}, "ghost"},             // d's dependencies are walked before x
      {{"Button"}, "Button"},            // exact names only
      {{"e"}, "\\u{1b}]0;owned\\u{7}"},  // control characters never reach the terminal
      {{"a\\b"}, "a\\b"},                // anything else is shown as it is
  };
  for (const auto& c : cases) {
    auto resolved = resolve(index, c.requested);
    ASSERT_FALSE(resolved.ok()) << c.reported;
    EXPECT_EQ(resolved.error(), cli::CliError::unknown_component(
                                    "component '" + c.reported +
                                    "' is not in the registry; run 'tessaril list' to see what's available"));
  }
}

}  // namespace
}  // namespace commands::add
