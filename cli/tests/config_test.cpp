/*
 * Tests the config reader at three levels. read_record's outcome is dumped as OK plus JSON, or ERR
 * plus the reader's message and position. Config::parse wraps reader errors as config_invalid and
 * rejects NUL bytes in path fields. try_resolve walks upward from a start folder looking for the
 * config file on an in-memory filesystem. Most inputs derive from kInit by editing one line, so
 * error positions point into that known text.
 */
#include "cli/config.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/memory_fs.h"
#include "record_dump.h"

namespace config {
namespace {

// The file init writes by default.
const std::string kInit =
    "{\n"
    "  \"$schema\": \"https://tessaril.invalid/schema.json\",\n"
    "  \"version\": 1,\n"
    "  \"framework\": \"react\",\n"
    "  \"styles\": { \"enabled\": true, \"format\": \"css\", \"path\": \"src/styles/tessaril\" },\n"
    "  \"tokens\": { \"format\": \"css\", \"path\": \"src/styles/tessaril/tokens.css\" },\n"
    "  \"theme\": { \"brand\": \"#0a7755\" },\n"
    "  \"aliases\": {},\n"
    "  \"registry\": { \"version\": \"0.1.0\" }\n"
    "}\n";

// The dump has no $schema, so that key is read past and not kept in the record.
const std::string kInitDump =
    R"({"version":1,"framework":"react","styles":{"enabled":true,"format":"css","path":"src/styles/tessaril"},)"
    R"("tokens":{"format":"css","path":"src/styles/tessaril/tokens.css"},"theme":{"brand":"#0a7755"},)"
    R"("aliases":{},"registry":{"version":"0.1.0"}})";

// kInit with the first occurrence of `from` replaced, looked for from the start of the line
// that begins with `line`.
std::string init_with(std::string_view line, std::string_view from, std::string_view to) {
  std::string text = kInit;
  // Anchoring on a newline, two spaces and the quoted key matches only a top-level line. For
  // example, init_with("version", "1", "3") changes the version value and not the 1 in the
  // registry's "0.1.0".
  const std::size_t start = text.find("\n  \"" + std::string(line) + "\"");
  const std::size_t at = text.find(from, start);
  return text.replace(at, from.size(), to);
}

std::string init_without_line(std::string_view key) {
  std::string text = kInit;
  const std::size_t start = text.find("\n  \"" + std::string(key) + "\"") + 1;
  // The erase takes the line and its newline. If the closing brace then sits at start, the last
  // member was removed, and start - 2 is the comma ending the line before.
  text.erase(start, text.find('\n', start) + 1 - start);
  // The line before the closing brace carries no comma.
  if (text[start] == '}') text.erase(start - 2, 1);
  return text;
}

// Builds the expected OK dump for a one-field edit by replacing the first occurrence of from in
// kInitDump.
std::string dump_with(std::string_view from, std::string_view to) {
  std::string text = kInitDump;
  return text.replace(text.find(from), from.size(), to);
}

struct Case {
  std::string input;
  std::string expected;
};

TEST(ConfigRecord, ReadsLikeTheReference) {
  // Further rules: a format is a lowercase name or a one-key object with a null value. A struct
  // may also be an array of exactly its field count in field order. Duplicate fields fail, but a
  // duplicate alias key keeps the last value. Keys match case-sensitively after escapes are
  // decoded. Unknown keys are still parsed strictly: 126 nested arrays inside them pass, and 200
  // exceed the recursion limit. Trailing whitespace is allowed.
  const Case cases[] = {
      {kInit, "OK " + kInitDump},
      {init_with("aliases", "{}", R"({ "components": "@/components" })"),
       "OK " + dump_with(R"("aliases":{})", R"("aliases":{"components":"@/components"})")},
      {"{}", "ERR missing field `version` at line 1 column 2"},
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {"\xEF\xBB\xBF" + kInit, "ERR expected value at line 1 column 1"},
      {"{\r\n}", "ERR missing field `version` at line 2 column 1"},
      {init_without_line("version"), "ERR missing field `version` at line 9 column 1"},
      {init_without_line("framework"), "ERR missing field `framework` at line 9 column 1"},
      {init_without_line("styles"), "ERR missing field `styles` at line 9 column 1"},
      {init_without_line("tokens"), "ERR missing field `tokens` at line 9 column 1"},
      {init_without_line("theme"), "ERR missing field `theme` at line 9 column 1"},
      {init_without_line("aliases"), "ERR missing field `aliases` at line 9 column 1"},
      {init_without_line("registry"), "ERR missing field `registry` at line 9 column 1"},
      {"{\"version\":1}\n", "ERR missing field `framework` at line 1 column 13"},
      // Format
      {init_with("styles", "\"css\"", "\"less\""),
       "ERR unknown variant `less`, expected one of `css`, `scss`, `tailwind` at line 5 column 47"},
      {init_with("styles", "\"css\"", "\"CSS\""),
       "ERR unknown variant `CSS`, expected one of `css`, `scss`, `tailwind` at line 5 column 46"},
      {init_with("tokens", "\"css\"", R"({"tailwind": null})"),
       "OK " + dump_with(R"("tokens":{"format":"css")", R"("tokens":{"format":"tailwind")")},
      {init_with("tokens", "\"css\"", "null"), "ERR expected value at line 6 column 25"},
      {init_with("styles", "\"css\"", R"({"scss":1})"),
       "ERR invalid type: integer `1`, expected unit at line 5 column 50"},
      {init_with("styles", "\"css\"", "{}"), "ERR expected value at line 5 column 43"},
      {init_with("styles", "\"css\"", R"({"scss":null,"css":null})"),
       "ERR expected value at line 5 column 53"},
      {init_with("styles", "\"css\"", "[\"css\"]"), "ERR expected value at line 5 column 42"},
      // u32
      {init_with("version", "1", "-1"), "ERR invalid value: integer `-1`, expected u32 at line 3 column 15"},
      {init_with("version", "1", "4294967295"), "OK " + dump_with("\"version\":1", "\"version\":4294967295")},
      {init_with("version", "1", "0"), "OK " + dump_with("\"version\":1", "\"version\":0")},
      {init_with("version", "1", "4294967296"),
       "ERR invalid value: integer `4294967296`, expected u32 at line 3 column 23"},
      {init_with("version", "1", "18446744073709551616"),
       "ERR invalid type: floating point `1.8446744073709552e+19`, expected u32 at line 3 column 33"},
      {init_with("version", "1", "\"1\""),
       "ERR invalid type: string \"1\", expected u32 at line 3 column 16"},
      {init_with("version", "1", "1.0"),
       "ERR invalid type: floating point `1.0`, expected u32 at line 3 column 16"},
      {init_with("version", "1", "-0"),
       "ERR invalid type: floating point `-0.0`, expected u32 at line 3 column 15"},
      {init_with("version", "1", "1e400"), "ERR number out of range at line 3 column 18"},
      // Duplicates
      {init_with("registry", "\" }\n",
                 "\" },\n  \"styles\": { \"enabled\": true, \"format\": \"css\", \"path\": \"p\" }\n"),
       "ERR duplicate field `styles` at line 10 column 10"},
      {R"({"styles":{"format":"css","enabled":true,"path":"p"},"styles":1})",
       "ERR duplicate field `styles` at line 1 column 61"},
      {R"({"version":1, "version" :2})", "ERR duplicate field `version` at line 1 column 24"},
      {R"({"theme":{"brand":"x","brand":"y"}})", "ERR duplicate field `brand` at line 1 column 29"},
      {init_with("aliases", "{}", R"({ "components": "x", "components": "y" })"),
       "OK " + dump_with(R"("aliases":{})", R"("aliases":{"components":"y"})")},
      // Array form
      {R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{},["0.1.0"]])",
       R"(OK {"version":1,"framework":"react","styles":{"enabled":true,"format":"css","path":"p"},)"
       R"("tokens":{"format":"css","path":"t"},"theme":{"brand":"#fff"},"aliases":{},"registry":{"version":"0.1.0"}})"},
      {R"([1,"react",[true,{"tailwind":null},"p"],[{"scss":null},"t"],["#fff"],{"a":"b"},["0.1.0"]])",
       R"(OK {"version":1,"framework":"react","styles":{"enabled":true,"format":"tailwind","path":"p"},)"
       R"("tokens":{"format":"scss","path":"t"},"theme":{"brand":"#fff"},"aliases":{"a":"b"},)"
       R"("registry":{"version":"0.1.0"}})"},
      {R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{}])",
       "ERR invalid length 6, expected struct Config with 7 elements at line 1 column 52"},
      {"[]", "ERR invalid length 0, expected struct Config with 7 elements at line 1 column 2"},
      {R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{},["0.1.0"],1])",
       "ERR trailing characters at line 1 column 63"},
      {R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{},["0.1.0"],])",
       "ERR trailing comma at line 1 column 63"},
      {R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{},["0.1.0"],)",
       "ERR trailing characters at line 1 column 62"},
      {R"([1,"react",[true,"css","p"],["css","t"],["#fff"],{},["0.1.0"])",
       "ERR EOF while parsing a list at line 1 column 61"},
      {R"({"styles": [true]})",
       "ERR invalid length 1, expected struct Styles with 3 elements at line 1 column 17"},
      {R"({"tokens": ["css"]})",
       "ERR invalid length 1, expected struct Tokens with 2 elements at line 1 column 18"},
      {R"({"theme": []})", "ERR invalid length 0, expected struct Theme with 1 element at line 1 column 12"},
      {R"({"registry": []})",
       "ERR invalid length 0, expected struct Registry with 1 element at line 1 column 15"},
      {R"({"styles": [true,"css","p",1]})", "ERR trailing characters at line 1 column 28"},
      // Nested records and wrong types
      {R"({"styles": {"enabled":true}  })", "ERR missing field `format` at line 1 column 27"},
      {R"({"styles": {"enabled":"true"}})",
       "ERR invalid type: string \"true\", expected a boolean at line 1 column 28"},
      {R"({"aliases": []})", "ERR invalid type: sequence, expected a map at line 1 column 12"},
      {R"({"aliases": {"a":1}})", "ERR invalid type: integer `1`, expected a string at line 1 column 18"},
      {R"({"version": []})", "ERR invalid type: sequence, expected u32 at line 1 column 12"},
      {"{\"version\":\n[]}", "ERR invalid type: sequence, expected u32 at line 2 column 0"},
      {init_with("framework", "\"react\"", "null"),
       "ERR invalid type: null, expected a string at line 4 column 19"},
      {init_with("theme", "{ \"brand\": \"#0a7755\" }", "\"#0a7755\""),
       "ERR invalid type: string \"#0a7755\", expected struct Theme at line 7 column 20"},
      {"1", "ERR invalid type: integer `1`, expected struct Config at line 1 column 1"},
      {"null", "ERR invalid type: null, expected struct Config at line 1 column 4"},
      {"\"x\"", "ERR invalid type: string \"x\", expected struct Config at line 1 column 3"},
      {R"({"Version":1})", "ERR missing field `version` at line 1 column 13"},
      {R"({"vers\u0069on":1})", "ERR missing field `framework` at line 1 column 18"},
      // Skipped keys are read strictly
      {R"({"x":[1,]})", "ERR trailing comma at line 1 column 9"},
      {R"({"x":1e400})", "ERR number out of range at line 1 column 10"},
      {"{\"x\":\"\xFF\"}", "ERR invalid unicode code point at line 1 column 8"},
      {"{\"\xFF\":1}", "ERR invalid unicode code point at line 1 column 4"},
      {R"({"$schema":)" + std::string(126, '[') + std::string(126, ']') + "}",
       "ERR missing field `version` at line 1 column 264"},
      {R"({"$schema":)" + std::string(200, '[') + std::string(200, ']') + "}",
       "ERR recursion limit exceeded at line 1 column 138"},
      // Around the document
      {kInit + "x", "ERR trailing characters at line 11 column 1"},
      {kInit + "\n\n\t \r", "OK " + kInitDump},
      {kInit.substr(0, 150), "ERR EOF while parsing a value at line 5 column 55"},
      {kInit.substr(0, 160), "ERR EOF while parsing a string at line 5 column 65"},
      {kInit.substr(0, kInit.size() - 3), "ERR EOF while parsing an object at line 9 column 36"},
  };
  // The streamed input names the failing case, since the table has no case names.
  for (const Case& c : cases) EXPECT_EQ(record_dump::outcome(read_record(c.input)), c.expected) << c.input;
}

// The reader's message passes into config_invalid unchanged, and kInit itself parses.
TEST(ConfigParse, ErrorIsConfigInvalidWithTheReaderText) {
  auto result = Config::parse("{}");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), cli::CliError::config_invalid("missing field `version` at line 1 column 2"));
  ASSERT_TRUE(Config::parse(kInit));
}

TEST(ConfigParse, APathHoldingANulByteIsRefusedNamingItsField) {
  const struct {
    std::string input;
    std::optional<std::string> error;
  } cases[] = {
      {init_with("styles", "src/styles/tessaril", R"(sty\u0000les)"),
       "the path in `styles.path` holds a NUL byte"},
      {init_with("tokens", "tokens.css", R"(tok.css\u0000/x/y.css)"),
       "the path in `tokens.path` holds a NUL byte"},
      // Only paths are cut short by one.
      {init_with("theme", "#0a7755", R"(#0a7755\u0000)"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto result = Config::parse(c.input);
    if (!c.error) {
      EXPECT_TRUE(result);
      continue;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), cli::CliError::config_invalid(*c.error));
  }
}

// From here the upward search visits /home/u/app/web, /home/u/app, /home/u, /home and / in turn.
const ports::Path kStart = "/home/u/app/web";

// Finding nothing is a success holding nullopt, not an error.
TEST(TryResolve, NoFileUpToTheRootIsNoConfiguration) {
  fakes::MemoryFs fs(kStart);
  auto result = try_resolve(fs, kStart);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::nullopt);
}

// /home/u/app is nearer than /home, whose file has version 3, so version 1 and kInit's styles path
// come back.
TEST(TryResolve, FindsTheNearestFileUpward) {
  fakes::MemoryFs fs(kStart);
  fs.add_file("/home/tessaril.json", init_with("version", "1", "3"));
  fs.add_file("/home/u/app/tessaril.json", kInit);
  auto result = try_resolve(fs, kStart);
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->version, 1u);
  EXPECT_EQ((*result)->styles.path, "src/styles/tessaril");
}

// The root folder itself is searched too.
TEST(TryResolve, FindsAFileAtTheRoot) {
  fakes::MemoryFs fs(kStart);
  fs.add_file("/tessaril.json", kInit);
  auto result = try_resolve(fs, kStart);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
}

// The search stops at the first file and never falls back: the invalid {} at the start gives its
// error even though kInit lies one level up.
TEST(TryResolve, BrokenNearerFileHidesAValidOneAbove) {
  fakes::MemoryFs fs(kStart);
  fs.add_file("/home/u/app/tessaril.json", kInit);
  fs.add_file("/home/u/app/web/tessaril.json", "{}");
  auto result = try_resolve(fs, kStart);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), cli::CliError::config_invalid("missing field `version` at line 1 column 2"));
}

// A folder with the config file's name fails with EISDIR, and that Io error ends the search before
// /home is reached.
TEST(TryResolve, UnreadableEntryEndsTheSearchWithIo) {
  fakes::MemoryFs fs(kStart);
  fs.add_file("/home/tessaril.json", kInit);
  fs.add_dir("/home/u/app/tessaril.json");
  auto result = try_resolve(fs, kStart);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), cli::CliError::Kind::Io);
  EXPECT_EQ(result.error().io_error()->os_code(), EISDIR);
}

// Files of the runner and of root are read above the start, files of other users are skipped, and
// the start folder's file counts whoever owns it. Example: row three, above owned by Other and
// root by Runner, finds version 3 at the root.
TEST(TryResolve, AboveTheStartOnlyTheUsersAndRootsFilesCount) {
  using ports::Owner;
  // The version of each file tells which was found; a file of another user above the start is
  // not even parsed.
  const std::string start_file = init_with("version", "1", "1");
  const std::string above = init_with("version", "1", "2");
  const std::string at_root = init_with("version", "1", "3");
  const struct {
    std::optional<Owner> start, above, root;
    std::optional<std::uint32_t> found;
  } cases[] = {
      {std::nullopt, Owner::Runner, Owner::Runner, 2},
      {std::nullopt, Owner::Root, Owner::Runner, 2},
      {std::nullopt, Owner::Other, Owner::Runner, 3},
      {std::nullopt, Owner::Other, Owner::Root, 3},
      {std::nullopt, Owner::Other, Owner::Other, std::nullopt},
      {Owner::Other, Owner::Runner, Owner::Runner, 1},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs(kStart);
    const auto place = [&](const ports::Path& path, std::optional<Owner> owner, std::string bytes) {
      if (!owner) return;
      // Other users' files above the start get the invalid {}, so parsing one would produce an
      // error and fail the ASSERT below.
      fs.add_file(path, *owner == Owner::Other && path != kStart / "tessaril.json" ? "{}" : std::move(bytes));
      fs.set_owner(path, *owner);
    };
    place(kStart / "tessaril.json", c.start, start_file);
    place("/home/u/tessaril.json", c.above, above);
    place("/tessaril.json", c.root, at_root);
    auto result = try_resolve(fs, kStart);
    ASSERT_TRUE(result) << result.error().display();
    EXPECT_EQ(*result ? std::optional<std::uint32_t>((*result)->version) : std::nullopt, c.found);
  }
}

// Above the start, another user's folder, a file one byte over ports::kReadLimit, or an unreadable
// file are all skipped, and the search reaches /home with version 2.
TEST(TryResolve, AboveTheStartAnotherUsersEntryIsPassedOverWhateverItIs) {
  const std::string above = init_with("version", "1", "2");
  const struct {
    const char* name;
    std::function<void(fakes::MemoryFs&, const ports::Path&)> place;
  } cases[] = {
      {"a folder", [](fakes::MemoryFs& fs, const ports::Path& path) { fs.add_dir(path); }},
      {"a file over the read limit",
       [](fakes::MemoryFs& fs, const ports::Path& path) {
         fs.add_file(path, std::string(ports::kReadLimit + 1, ' '));
       }},
      {"a file that cannot be read",
       [](fakes::MemoryFs& fs, const ports::Path& path) {
         fs.add_file(path, "{}");
         fs.fail_read(path, cli::IoError::from_errno(EACCES));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::MemoryFs fs(kStart);
    fs.add_file("/home/tessaril.json", above);
    c.place(fs, "/home/u/app/tessaril.json");
    fs.set_owner("/home/u/app/tessaril.json", ports::Owner::Other);
    auto result = try_resolve(fs, kStart);
    ASSERT_TRUE(result) << result.error().display();
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->version, 2u);

    // The current folder's own entry stops the search whoever owns it.
    fakes::MemoryFs own(kStart);
    own.add_file("/home/tessaril.json", above);
    c.place(own, kStart / "tessaril.json");
    own.set_owner(kStart / "tessaril.json", ports::Owner::Other);
    // In the start folder all three kinds surface as Io errors, the oversized file included.
    auto stopped = try_resolve(own, kStart);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind(), cli::CliError::Kind::Io);
  }
}

// A relative start is taken against the current folder /home; walking u/app, then u, then /home
// itself finds the file there.
TEST(TryResolve, RelativeStartEndsAtTheCurrentFolder) {
  fakes::MemoryFs fs("/home");
  fs.add_file("/home/tessaril.json", kInit);
  auto result = try_resolve(fs, "u/app");
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
}

}  // namespace
}  // namespace config
