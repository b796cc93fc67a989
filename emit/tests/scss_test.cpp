/*
 * Checks append_scss_vars, which appends a blank line to existing text and then one SCSS variable
 * per token name.
 */
#include "emit/scss.h"

#include <gtest/gtest.h>

namespace {

using emit::Scope;

TEST(Scss, AppendsOneVariablePerNameAtItsFirstPlace) {
  // a repeats within and across scopes and is written once; the paths c.d and c-d share the name
  // c-d, so only the first is kept.
  const std::vector<Scope> scopes = {
      {{":root"}, {{{"a"}, "1"}, {{"c"}, "2"}, {{"a"}, "3"}}},
      {{"[x]"}, {{{"a"}, "4"}, {{"b"}, "5"}}},
      // The same name from another path.
      {{"[y]"}, {{{"c", "d"}, "6"}, {{"c-d"}, "7"}, {{"b"}, "8"}}},
  };
  std::string text = "before\n";
  emit::append_scss_vars(text, scopes);
  EXPECT_EQ(text,
            "before\n"
            "\n"
            "$tessaril-a: var(--tessaril-a);\n"
            "$tessaril-c: var(--tessaril-c);\n"
            "$tessaril-b: var(--tessaril-b);\n"
            "$tessaril-c-d: var(--tessaril-c-d);\n");
}

TEST(Scss, ScopesWithoutTokensAppendABlankLineAlone) {
  std::string text = "x\n";
  emit::append_scss_vars(text, {{{":root"}, {}}, {{"[a]"}, {}}});
  EXPECT_EQ(text, "x\n\n");
}

}  // namespace
