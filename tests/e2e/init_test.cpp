/*
 * Runs the built tool's init command end to end and checks the tessaril.json it writes, its exit
 * status and its messages. Each test starts in a fresh folder that already holds an empty
 * package.json. Successive runs within one test share that folder, so a later run sees the file an
 * earlier one wrote. Cases cover piped input, refusal to overwrite, a missing package.json, the
 * alias taken from the project's path mapping, JSON escaping of option values, and the questions
 * asked on a terminal.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/init_file.h"
#include "harness.h"

namespace {

// The default file, which a run leaves when no option or answer changes any value.
const std::string& kDefaultFile = fakes::kDefaultInitFile;

class Init : public e2e::TempDirTest {
 protected:
  // Without package.json, init fails with status 8 (see NeedsPackageJsonFirst), so every test
  // starts with one, and the test that needs none removes it.
  void SetUp() override { folder.write("package.json", "{}"); }
};

TEST_F(Init, OffATerminalWritesTheDefaultFileSilently) {
  // Standard input is a pipe here, so the "scss" line is never taken as an answer: nothing is
  // printed and the file stays the default.
  const e2e::Outcome o = run({.args = {"init"}, .input = "scss\n"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(folder.read("tessaril.json"), kDefaultFile);
  EXPECT_FALSE(std::filesystem::exists(folder / "src"));  // no folder is created
}

TEST_F(Init, AnExistingFileNeedsForce) {
  folder.write("tessaril.json", "mine");
  const e2e::Outcome refused = run({.args = {"init"}});
  // Status 6, with the full path in the message, and the existing file is left as it was.
  EXPECT_EQ(refused.status, 6);
  EXPECT_EQ(refused.err, "tessaril: " + (folder / "tessaril.json").string() +
                             " already exists; pass --force to overwrite\n");
  EXPECT_EQ(folder.read("tessaril.json"), "mine");

  const e2e::Outcome forced = run({.args = {"init", "--force"}});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(folder.read("tessaril.json"), kDefaultFile);
}

TEST_F(Init, NeedsPackageJsonFirst) {
  std::filesystem::remove(folder / "package.json");
  // An existing tessaril.json is also kept when the run stops for lack of package.json.
  folder.write("tessaril.json", "mine");
  const e2e::Outcome o = run({.args = {"init"}});
  EXPECT_EQ(o.status, 8);
  EXPECT_EQ(o.err,
            "tessaril: no package.json found in " + folder.path().string() +
                "; create an app first (e.g. npm create vite or create-next-app), then run tessaril init\n");
  EXPECT_EQ(folder.read("tessaril.json"), "mine");
}

TEST_F(Init, TakesTheAliasFromTheProjectsPathMapping) {
  folder.write("tsconfig.json", R"({"compilerOptions": {"baseUrl": ".", "paths": {"@/*": ["./src/*"]}}})");
  ASSERT_EQ(run({.args = {"init"}}).status, 0);
  EXPECT_NE(folder.read("tessaril.json").find("  \"aliases\": { \"components\": \"@/components\" },\n"),
            std::string::npos);

  // A tsconfig.json without a usable mapping hides jsconfig.json.
  folder.write("tsconfig.json", "{ // comments are not JSON\n}");
  folder.write("jsconfig.json", R"({"compilerOptions": {"paths": {"~/*": ["*"]}}})");
  // --force is needed because the first run already wrote tessaril.json.
  ASSERT_EQ(run({.args = {"init", "--force"}}).status, 0);
  EXPECT_NE(folder.read("tessaril.json").find("  \"aliases\": {},\n"), std::string::npos);

  std::filesystem::remove(folder / "tsconfig.json");
  ASSERT_EQ(run({.args = {"init", "--force"}}).status, 0);
  EXPECT_NE(folder.read("tessaril.json").find("  \"aliases\": { \"components\": \"~/components\" },\n"),
            std::string::npos);
}

TEST_F(Init, WritesOptionValuesAsEscapedJsonStrings) {
  // Quotes and backslashes must come out escaped: "C:\styles" is written as "C:\\styles", and the
  // tokens path adds "/tokens.css" to it for the tailwind format. --no-styles sets enabled to
  // false.
  const e2e::Outcome o = run({.args = {"init", "--brand", "say \"hi\"", "--path", "C:\\styles", "--format",
                                       "tailwind", "--no-styles", "--alias-components", "a\"b"}});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(folder.read("tessaril.json"),
            "{\n"
            "  \"$schema\": \"https://tessaril.dev/schema/tessaril.json\",\n"
            "  \"version\": 1,\n"
            "  \"framework\": \"react\",\n"
            "  \"styles\": { \"enabled\": false, \"format\": \"tailwind\", \"path\": \"C:\\\\styles\" },\n"
            "  \"tokens\": { \"format\": \"tailwind\", \"path\": \"C:\\\\styles/tokens.css\" },\n"
            "  \"theme\": { \"brand\": \"say \\\"hi\\\"\" },\n"
            "  \"aliases\": { \"components\": \"a\\\"b\" },\n"
            "  \"registry\": { \"version\": \"0.1.0\" }\n"
            "}\n");
}

TEST_F(Init, AsksOnATerminal) {
  folder.write("tsconfig.json", R"({"compilerOptions": {"paths": {"@/*": ["./src/*"]}}})");
  // The answers follow the question order: "no" to the styles question, "scss", "#123456", then
  // two blank lines that take the defaults for the path and the alias. Standard error is the
  // terminal too, so the questions land in o.terminal.
  const e2e::Outcome o = run({.args = {"init"},
                              .input = "no\nscss\n#123456\n\n\n",
                              .in = e2e::Stream::Terminal,
                              .err = e2e::Stream::Terminal});
  ASSERT_EQ(o.status, 0) << o.terminal;
  EXPECT_FALSE(o.timed_out);
  // Only each question's presence is checked, not their order.
  for (const char* question :
       {"Include example styles? [Y/n] ", "Stylesheet format (css, scss, tailwind) (css) ",
        "Brand colour (#0a7755) ", "Where should copied styles land (src/styles/tessaril) ",
        "Components import alias (blank for relative imports) (@/components) "}) {
    EXPECT_NE(o.terminal.find(question), std::string::npos) << question;
  }
  // The path keeps its default, the scss format makes the tokens file tokens.scss, and the alias
  // default comes from the tsconfig.json mapping.
  EXPECT_EQ(folder.read("tessaril.json"),
            "{\n"
            "  \"$schema\": \"https://tessaril.dev/schema/tessaril.json\",\n"
            "  \"version\": 1,\n"
            "  \"framework\": \"react\",\n"
            "  \"styles\": { \"enabled\": false, \"format\": \"scss\", \"path\": \"src/styles/tessaril\" },\n"
            "  \"tokens\": { \"format\": \"scss\", \"path\": \"src/styles/tessaril/tokens.scss\" },\n"
            "  \"theme\": { \"brand\": \"#123456\" },\n"
            "  \"aliases\": { \"components\": \"@/components\" },\n"
            "  \"registry\": { \"version\": \"0.1.0\" }\n"
            "}\n");
}

}  // namespace
