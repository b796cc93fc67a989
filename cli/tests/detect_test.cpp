/*
 * Tests for reading a project's tsconfig.json or jsconfig.json and finding its root alias.
 * read_record is checked against expected outcome strings, root_mapping and the two
 * parse_components helpers against one table, and read_project_config against an in-memory file
 * system. The tables fix which malformed documents fail, which pattern wins, and which file is
 * read first.
 */
#include "cli/detect.h"

#include <gtest/gtest.h>

#include "fakes/memory_fs.h"
#include "record_dump.h"

namespace detect {
namespace {

// One document and the text record_dump::outcome must give for it: "OK " with the record as read,
// or "ERR " with the message and its line and column.
struct Case {
  std::string input;
  std::string expected;
};

// The expected outcomes keep only compilerOptions.paths and print path keys sorted. An unknown or
// differently cased key is ignored, and a repeated path key keeps its last value. A repeated
// top-level field, comments and trailing commas are errors. An array stands for a struct's fields
// in order, so "[null]" reads while "[]" fails for want of one element.
TEST(TsConfigRecord, ReadsLikeTheReference) {
  const Case cases[] = {
      {R"({"compilerOptions":{"paths":{"~/*":["./src/*"]}}})",
       R"(OK {"compilerOptions":{"paths":{"~/*":["./src/*"]}}})"},
      {R"({"compilerOptions": {"target": "ES2020", "baseUrl": ".", "paths": {"~/*": ["./src/*"], "#/*": ["./*"]}}, )"
       R"("include": ["src"]})",
       R"(OK {"compilerOptions":{"paths":{"#/*":["./*"],"~/*":["./src/*"]}}})"},
      {"{\n  // comment\n  \"compilerOptions\": {}\n}", "ERR key must be a string at line 2 column 3"},
      {R"({"compilerOptions":{"paths":{"~/*":["*"],}}})", "ERR trailing comma at line 1 column 42"},
      {R"({"compilerOptions":{"paths":{"~/*":"./src/*"}}})",
       "ERR invalid type: string \"./src/*\", expected a sequence at line 1 column 44"},
      {R"({"compilerOptions":{},"compilerOptions":{}})",
       "ERR duplicate field `compilerOptions` at line 1 column 39"},
      {R"({"compilerOptions":{"paths":{"a/*":["1"],"a/*":["2"]}}})",
       R"(OK {"compilerOptions":{"paths":{"a/*":["2"]}}})"},
      {R"({"compilerOptions":null})", R"(OK {"compilerOptions":null})"},
      {R"({"compilerOptions":{"paths":null}})", R"(OK {"compilerOptions":{"paths":null}})"},
      {R"({"CompilerOptions":{}})", R"(OK {"compilerOptions":null})"},
      {"{}", R"(OK {"compilerOptions":null})"},
      {"[]", "ERR invalid length 0, expected struct TsConfig with 1 element at line 1 column 2"},
      {"[null]", R"(OK {"compilerOptions":null})"},
      {"[{}]", R"(OK {"compilerOptions":{"paths":null}})"},
      {R"([[{"~/*":["*"]}]])", R"(OK {"compilerOptions":{"paths":{"~/*":["*"]}}})"},
      {R"({"compilerOptions":[]})",
       "ERR invalid length 0, expected struct CompilerOptions with 1 element at line 1 column 21"},
      {R"({"compilerOptions":{"paths":{"~/*":[1]}}})",
       "ERR invalid type: integer `1`, expected a string at line 1 column 37"},
      {R"({"compilerOptions":{"paths":[]}})",
       "ERR invalid type: sequence, expected a map at line 1 column 28"},
      {"true", "ERR invalid type: boolean `true`, expected struct TsConfig at line 1 column 4"},
      {R"({"compilerOptions":{"paths":{}}} x)", "ERR trailing characters at line 1 column 34"},
  };
  // The input is streamed after a failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(record_dump::outcome(read_record(c.input)), c.expected) << c.input;
}

// Builds a full document around a paths value with a baseUrl of ".". For example,
// with_paths("null") gives {"compilerOptions":{"baseUrl":".","paths":null}}.
std::string with_paths(std::string_view paths) {
  return R"({"compilerOptions":{"baseUrl":".","paths":)" + std::string(paths) + "}}";
}

TEST(RootMapping, FirstQualifyingPatternInByteOrder) {
  const struct {
    std::string document;
    std::optional<RootMapping> expected;
  } cases[] = {
      {with_paths(R"({"~/*":["./src/*"]})"), RootMapping{"~", "src/components"}},
      {with_paths(R"({"~/*":["src/*"]})"), RootMapping{"~", "src/components"}},
      {with_paths(R"({"~/*":["*"]})"), RootMapping{"~", "components"}},
      {with_paths(R"({"~/*":["./*"]})"), RootMapping{"~", "components"}},
      {with_paths(R"({"@app/*":["./src/*","./*"]})"), RootMapping{"@app", "src/components"}},
      // "#" (0x23) comes before "~" (0x7E) whatever the document's order.
      {with_paths(R"({"~/*":["./src/*"],"#/*":["./*"]})"), RootMapping{"#", "components"}},
      // Only the first target counts; a non-qualifying key passes the turn to the next.
      {with_paths(R"({"#/*":["./app/*","./src/*"],"~/*":["./*"]})"), RootMapping{"~", "components"}},
      {with_paths(R"({"/*":["*"]})"), RootMapping{"", "components"}},
      {with_paths(R"({"*":["*"]})"), std::nullopt},
      {with_paths(R"({"~":["*"],"~/":["*"],"~/x":["*"]})"), std::nullopt},
      {with_paths(R"({"~/*":[]})"), std::nullopt},
      {with_paths(R"({"~/*":[".//src/*"]})"), std::nullopt},
      {with_paths(R"({"~/*":["src/*/x"]})"), std::nullopt},
      {with_paths(R"({"~/*":["/src/*"]})"), std::nullopt},
      {with_paths(R"({"~/*":["./"]})"), std::nullopt},
      {with_paths(R"({"~/*":["."]})"), std::nullopt},
      {with_paths("{}"), std::nullopt},
      {with_paths("null"), std::nullopt},
      {R"({"compilerOptions":{}})", std::nullopt},
      {"{}", std::nullopt},
      // Documents that do not read.
      {with_paths(R"({"~/*":"./src/*"})"), std::nullopt},
      {"{\n  // c\n  \"compilerOptions\": {\"paths\": {\"~/*\": [\"*\"]}}\n}", std::nullopt},
      {R"({"compilerOptions":{"paths":{"~/*":["*"]},}})", std::nullopt},
      {R"({"compilerOptions":{"paths":{"~/*":["*"]}},"compilerOptions":{}})", std::nullopt},
      {"", std::nullopt},
  };
  // All three functions must agree. For {"~", "src/components"}, parse_components_path gives
  // "src/components" and parse_components_alias gives "~/components", and both give nullopt when
  // there is no mapping.
  for (const auto& c : cases) {
    EXPECT_EQ(root_mapping(c.document), c.expected) << c.document;
    EXPECT_EQ(parse_components_path(c.document),
              c.expected ? std::optional<std::string>(c.expected->components_dir) : std::nullopt);
    EXPECT_EQ(
        parse_components_alias(c.document),
        c.expected ? std::optional<std::string>(c.expected->alias_prefix + "/components") : std::nullopt);
  }
}

// The project folder the fake file system is rooted at; relative names given to add_file lie
// inside it.
const ports::Path kProject = "/work/app";

// The outer result holds success, and inside it the raw text of the chosen file or nullopt when
// neither file exists; the text is returned unparsed.
TEST(ReadProjectConfig, TsconfigFirstThenJsconfig) {
  fakes::MemoryFs fs(kProject);
  auto none = read_project_config(fs, kProject);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);

  fs.add_file("jsconfig.json", "js");
  auto js = read_project_config(fs, kProject);
  ASSERT_TRUE(js);
  EXPECT_EQ(*js, "js");

  // An existing tsconfig.json wins even when it holds no usable mapping.
  fs.add_file("tsconfig.json", "{broken");
  auto ts = read_project_config(fs, kProject);
  ASSERT_TRUE(ts);
  EXPECT_EQ(*ts, "{broken");
}

// A tsconfig.json in the parent folder is not found, so the lookup does not climb.
TEST(ReadProjectConfig, OnlyThisFolder) {
  fakes::MemoryFs fs(kProject);
  fs.add_file("/work/tsconfig.json", "{}");
  auto none = read_project_config(fs, kProject);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);
}

// A tsconfig.json that exists but cannot be read is an error; the lookup does not fall back to
// jsconfig.json.
TEST(ReadProjectConfig, UnreadableTsconfigIsIoEvenWithAGoodJsconfig) {
  fakes::MemoryFs fs(kProject);
  fs.add_dir("tsconfig.json");
  fs.add_file("jsconfig.json", R"({"compilerOptions":{"paths":{"~/*":["*"]}}})");
  auto result = read_project_config(fs, kProject);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), cli::CliError::io(cli::IoError::from_errno(EISDIR)));
}

// A read failure of jsconfig.json reaches the caller as an io error carrying the same errno.
TEST(ReadProjectConfig, UnreadableJsconfigIsIo) {
  fakes::MemoryFs fs(kProject);
  fs.fail_read("jsconfig.json", cli::IoError::from_errno(EACCES));
  auto result = read_project_config(fs, kProject);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), cli::CliError::io(cli::IoError::from_errno(EACCES)));
}

}  // namespace
}  // namespace detect
