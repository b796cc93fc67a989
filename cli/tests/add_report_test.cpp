/*
 * Checks what the add command prints. The text report lists the resolved components in a padded
 * table, followed by the packages to ensure. The JSON document always has components and packages
 * and has files only when a plan is given. The refresh plan is a table of paths and statuses.
 * Column widths come from the longest byte length, but each entry is filled by its character
 * count, so a name with a multi-byte character ends up with more blanks than its bytes suggest.
 */
#include <gtest/gtest.h>

#include "add_support.h"
#include "cli/commands/add.h"
#include "fakes/add_texts.h"

namespace commands::add {
namespace {

// One component takes the singular 'component', and a blank line separates the table from the
// package list, which keeps the order given.
TEST(AddRender, BuiltInComponents) {
  const registry::RegistryIndex index = add_support::builtin_index();
  EXPECT_EQ(render(index, {"button"}, {"@tessaril-ui/react"}),
            "Resolved 1 component to add:\n"
            "  button  0.1.0\n"
            "\n"
            "Packages to ensure:\n"
            "  @tessaril-ui/react\n");
  EXPECT_EQ(render(index, {"button", "switch"}, {"@tessaril-ui/react", "class-variance-authority"}),
            "Resolved 2 components to add:\n"
            "  button  0.1.0\n"
            "  switch  0.1.0\n"
            "\n"
            "Packages to ensure:\n"
            "  @tessaril-ui/react\n"
            "  class-variance-authority\n");
}

TEST(AddRender, NamesAreFilledToTheLongestByteLengthCountingCharacters) {
  // "é" is two bytes but one character, so its row is filled one blank further than "ab".
  const registry::RegistryIndex index = add_support::index_of(R"({"version": "1", "components": {
    "ab": {"version": "1.0"}, "long-name": {"version": "2"}, "\u00e9": {"version": "3"}}})");
  // The width is 2 bytes from either name. 'ab' needs no fill and gets the two-blank gap; 'é'
  // counts as one character, so it gets one blank of fill plus the gap, three in all.
  EXPECT_EQ(render(index, {"ab", "\u00e9"}, {"y", "z"}),
            "Resolved 2 components to add:\n"
            "  ab  1.0\n"
            "  \u00e9   3\n"
            "\n"
            "Packages to ensure:\n"
            "  y\n"
            "  z\n");
  // 'long-name' sets the width at 9, so the one-character 'é' gets 8 blanks of fill plus the
  // 2-blank gap, 10 in all.
  EXPECT_EQ(render(index, {"long-name", "\u00e9"}, {"y"}),
            "Resolved 2 components to add:\n"
            "  long-name  2\n"
            "  \u00e9          3\n"
            "\n"
            "Packages to ensure:\n"
            "  y\n");
  // Alone it is still filled to its byte length; without packages nothing follows the rows.
  EXPECT_EQ(render(index, {"\u00e9"}, {}), "Resolved 1 component to add:\n  \u00e9   3\n");
}

// Items arrive already indented by four blanks and are joined with ',' and a newline. The closing
// bracket is indented by two, which places it under a top-level key, and an empty list stays on
// one line as [].
TEST(AddJsonArray, EmptyOnTheKeysLineElseOneItemPerLine) {
  EXPECT_EQ(json_array({}), "[]");
  EXPECT_EQ(json_array({"    1"}), "[\n    1\n  ]");
  EXPECT_EQ(json_array({"    1", "    2"}), "[\n    1,\n    2\n  ]");
}

TEST(AddRenderJson, FilesOnlyWithAPlan) {
  const registry::RegistryIndex index = add_support::builtin_index();
  // With std::nullopt for the plan the files key is left out entirely, while an empty Plan still
  // prints it as an empty array.
  EXPECT_EQ(render_json(index, {"button", "switch"}, {"@tessaril-ui/react", "class-variance-authority"},
                        std::nullopt),
            fakes::kButtonSwitchJson);

  const registry::RegistryIndex bare =
      add_support::index_of(R"({"version": "1", "components": {"c": {"version": "9"}}})");
  EXPECT_EQ(render_json(bare, {"c"}, {}, Plan{}),
            "{\n"
            "  \"components\": [\n"
            "    { \"name\": \"c\", \"version\": \"9\" }\n"
            "  ],\n"
            "  \"packages\": [],\n"
            "  \"files\": []\n"
            "}\n");

  // Plan entries keep their given order, and each one becomes an object of path and status.
  EXPECT_EQ(render_json(bare, {"c"}, {}, Plan{{"a/x.css", "new"}, {"b.tsx", "keep"}}),
            "{\n"
            "  \"components\": [\n"
            "    { \"name\": \"c\", \"version\": \"9\" }\n"
            "  ],\n"
            "  \"packages\": [],\n"
            "  \"files\": [\n"
            "    { \"path\": \"a/x.css\", \"status\": \"new\" },\n"
            "    { \"path\": \"b.tsx\", \"status\": \"keep\" }\n"
            "  ]\n"
            "}\n");
}

TEST(AddRenderJson, EscapesEveryInsertedValue) {
  const registry::RegistryIndex index =
      add_support::index_of(R"({"version": "1", "components": {"q\"b\\s": {"version": "1\t\"x\""}}})");
  EXPECT_EQ(render_json(index, {"q\"b\\s"}, {"p\\\n"}, Plan{{"dir\\q\"\x01.css", "new"}}),
            "{\n"
            "  \"components\": [\n"
            "    { \"name\": \"q\\\"b\\\\s\", \"version\": \"1\\t\\\"x\\\"\" }\n"
            "  ],\n"
            "  \"packages\": [\n"
            "    \"p\\\\\\n\"\n"
            "  ],\n"
            "  \"files\": [\n"
            "    { \"path\": \"dir\\\\q\\\"\\u0001.css\", \"status\": \"new\" }\n"
            "  ]\n"
            "}\n");
}

// The output opens with a blank line and a heading. The longest path has 37 bytes, so
// 'components/é.ts', with 16 bytes but 15 characters, gets 22 blanks of fill plus the gap, one
// more than its byte count would give.
TEST(AddRenderRefreshPlan, PathsFilledToTheLongest) {
  EXPECT_EQ(render_refresh_plan({{"src/styles/tessaril/button/styles.css", "new"},
                                 {"components/button.tsx", "refresh"},
                                 {"components/\u00e9.ts", "keep"},
                                 {"components/contract.json", "overwrite"}}),
            "\n"
            "Refresh plan:\n"
            "  src/styles/tessaril/button/styles.css  new\n"
            "  components/button.tsx                  refresh\n"
            "  components/\u00e9.ts                        keep\n"
            "  components/contract.json               overwrite\n");
}

}  // namespace
}  // namespace commands::add
