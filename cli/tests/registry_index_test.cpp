/*
 * Checks the registry index reader against reference tables of JSON inputs and their exact
 * outcomes, each rendered through record_dump, then parses the built-in index. The tables settle
 * the reader's rules: which fields are required, defaults for the rest, skipped unknown keys,
 * rejected duplicate fields, and an array form that gives a struct's fields by position. Errors
 * name the problem with its line and column.
 */
#include "cli/registry_index.h"

#include <gtest/gtest.h>

#include "cli/ports/registry.h"
#include "record_dump.h"

namespace registry {
namespace {

// An entry with only its version: every other field at its default.
std::string bare_entry(std::string_view version) {
  // The dump of an entry whose missing fields all took their defaults: empty lists and a null
  // contract.
  return R"({"version":")" + std::string(version) +
         R"(","dependsOn":{"components":[],"packages":[]},"styles":{"formats":{"css":[],"scss":[],"tailwind":[]},)"
         R"("react":[],"packages":[]},"contract":null})";
}

// Expected outcome for an index at version 0.1.0 holding only component b.
std::string index_with_b(std::string_view version) {
  return R"(OK {"version":"0.1.0","components":{"b":)" + bare_entry(version) + "}}";
}

struct Case {
  std::string input;
  std::string expected;
};

// Only version is required in an entry; the rest default. A missing required field is reported at
// the closing brace: {"version":"0.1.0"} fails at column 19. Null is allowed only for the
// contract; a null list or struct is a type error. Unknown keys, including DependsOn, which
// differs only in case, are skipped without checking their values. A repeated field inside one
// struct fails, but a repeated component name keeps the last entry, an empty name is allowed, and
// components print sorted, a before z.
TEST(RegistryRecord, ReadsLikeTheReference) {
  // In the array form elements follow field order: an index is version then components, an entry
  // version, dependsOn, styles, contract, dependsOn is components then packages, and styles is
  // formats, react, packages. Trailing optional elements may be left off, but not required ones,
  // and one element too many gives trailing characters; for example styles with four elements
  // fails at column 33.
  const Case cases[] = {
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {"{}", "ERR missing field `version` at line 1 column 2"},
      {R"({"version":"0.1.0"})", "ERR missing field `components` at line 1 column 19"},
      {R"({"version":"0.1.0","components":{}})", R"(OK {"version":"0.1.0","components":{}})"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1"}}})", index_with_b("1")},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","contract":null}}})", index_with_b("1")},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"react":null}}}})",
       "ERR invalid type: null, expected a sequence at line 1 column 74"},
      {R"({"version":1})", "ERR invalid type: integer `1`, expected a string at line 1 column 12"},
      {R"({"$schema":"x","version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"tokens":true},)"
       R"("styles":{"$comment":"x"}}}})",
       index_with_b("1")},
      // The packages the styled files import.
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"packages":["p","p"]}}}})",
       R"(OK {"version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"components":[],"packages":[]},)"
       R"("styles":{"formats":{"css":[],"scss":[],"tailwind":[]},"react":[],"packages":["p","p"]},)"
       R"("contract":null}}})"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"packages":null}}}})",
       "ERR invalid type: null, expected a sequence at line 1 column 77"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"packages":[],"packages":[]}}}})",
       "ERR duplicate field `packages` at line 1 column 86"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"tokens":tru}}}})",
       "ERR expected ident at line 1 column 78"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"tokens":[1,]}}}})",
       "ERR trailing comma at line 1 column 78"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1"},"b":{"version":"2"}}})", index_with_b("2")},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","version":"2"}}})",
       "ERR duplicate field `version` at line 1 column 61"},
      {R"(["0.1.0",{}])", R"(OK {"version":"0.1.0","components":{}})"},
      {R"(["0.1.0"])",
       "ERR invalid length 1, expected struct RegistryIndex with 2 elements at line 1 column 9"},
      {R"(["0.1.0",{"b":["1"]}])", index_with_b("1")},
      {R"(["0.1.0",{"b":[]}])",
       "ERR invalid length 0, expected struct ComponentEntry with 4 elements at line 1 column 16"},
      {R"(["0.1.0",{"b":["1",[["a"],["p"]],[[["a.css"],[],["t.css"]],["r.tsx"]],"c.json"]}])",
       R"(OK {"version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"components":["a"],"packages":["p"]},)"
       R"("styles":{"formats":{"css":["a.css"],"scss":[],"tailwind":["t.css"]},"react":["r.tsx"],"packages":[]},)"
       R"("contract":"c.json"}}})"},
      {R"(["0.1.0",{"b":["1",[],[[],[],["q"]]]}])",
       R"(OK {"version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"components":[],"packages":[]},)"
       R"("styles":{"formats":{"css":[],"scss":[],"tailwind":[]},"react":[],"packages":["q"]},)"
       R"("contract":null}}})"},
      {R"(["0.1.0",{"b":["1",[],[[],[],[],[]]]}])", "ERR trailing characters at line 1 column 33"},
      {R"(["0.1.0",{"b":["1",[],[],null,5]}])", "ERR trailing characters at line 1 column 31"},
      {R"(["0.1.0",{"b":["1",[],[],null,]}])", "ERR trailing comma at line 1 column 31"},
      {R"(["0.1.0",{},1])", "ERR trailing characters at line 1 column 13"},
      {R"({"version":"0.1.0","components":[]})",
       "ERR invalid type: sequence, expected a map at line 1 column 32"},
      {R"({"version":"0.1.0","components":{"b":"x"}})",
       "ERR invalid type: string \"x\", expected struct ComponentEntry at line 1 column 40"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":null}}})",
       "ERR invalid type: null, expected struct Styles at line 1 column 65"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","dependsOn":null}}})",
       "ERR invalid type: null, expected struct DependsOn at line 1 column 68"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"formats":true}}}})",
       "ERR invalid type: boolean `true`, expected struct Formats at line 1 column 76"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","DependsOn":{"components":"x"}}}})",
       index_with_b("1")},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","dependsOn":{"components":["a",1]}}}})",
       "ERR invalid type: integer `1`, expected a string at line 1 column 84"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","contract":5}}})",
       "ERR invalid type: integer `5`, expected a string at line 1 column 64"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"formats":{"css":"x"}}}}})",
       "ERR invalid type: string \"x\", expected a sequence at line 1 column 82"},
      {R"({"version":"0.1.0","components":{"b":{"version":"1","styles":{"formats":{"css":[],"css":[]}}}}})",
       "ERR duplicate field `css` at line 1 column 87"},
      {R"({"version":"0.1.0","components":{"":{"version":""}}})",
       R"(OK {"version":"0.1.0","components":{"":)" + bare_entry("") + "}}"},
      {R"({"version":"0.1.0","components":{"z":{"version":"1"},"a":{"version":"2"}}})",
       R"(OK {"version":"0.1.0","components":{"a":)" + bare_entry("2") + R"(,"z":)" + bare_entry("1") + "}}"},
      {"true", "ERR invalid type: boolean `true`, expected struct RegistryIndex at line 1 column 4"},
  };
  // Each outcome is compared as text, so message, line and column must all match.
  for (const Case& c : cases) EXPECT_EQ(record_dump::outcome(read_record(c.input)), c.expected) << c.input;
}

// Both built-in components share one shape; only the recipe and component file names, built from
// the component's name, differ.
TEST(RegistryIndexParse, BuiltInIndex) {
  auto bytes = ports::EmbeddedRegistry().index();
  ASSERT_TRUE(bytes);
  auto index = RegistryIndex::parse(*bytes);
  ASSERT_TRUE(index) << index.error().display();
  EXPECT_EQ(index->version, "0.1.0");
  ASSERT_EQ(index->components.size(), 2u);
  for (std::string name : {"button", "switch"}) {
    const ComponentEntry& entry = index->components.at(name);
    EXPECT_EQ(entry.version, "0.1.0");
    EXPECT_EQ(entry.depends_on, (DependsOn{{}, {"@tessaril-ui/react"}}));
    EXPECT_EQ(entry.styles, (Styles{{{"styles.css"}, {"styles.scss"}, {"styles.css"}},
                                    {name + ".recipe.ts", name + ".tsx"},
                                    {"class-variance-authority"}}));
    EXPECT_EQ(entry.contract, "contract.json");
  }
}

// A leading byte order mark is not skipped and fails as an unexpected value at column 1, and a
// byte after the index fails as trailing characters; both come back as registry_unavailable errors
// carrying the reader's text.
TEST(RegistryIndexParse, ByteOrderMarkAndTrailingBytesAreRegistryErrors) {
  auto bytes = ports::EmbeddedRegistry().index();
  ASSERT_TRUE(bytes);
  auto with_bom = RegistryIndex::parse("\xEF\xBB\xBF" + *bytes);
  ASSERT_FALSE(with_bom);
  EXPECT_EQ(with_bom.error(), cli::CliError::registry_unavailable("expected value at line 1 column 1"));
  auto with_nul = RegistryIndex::parse(*bytes + std::string(1, '\0'));
  ASSERT_FALSE(with_nul);
  EXPECT_EQ(with_nul.error(), cli::CliError::registry_unavailable("trailing characters at line 34 column 1"));
}

}  // namespace
}  // namespace registry
