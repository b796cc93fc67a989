/*
 * Tests the init command in two layers: `render` turns brand, styles path, components alias, the
 * styles-enabled flag and a format into the text of tessaril.json, and `run` gathers those
 * settings from options, defaults and a scripted prompt before writing that text into a memory
 * filesystem rooted at /app. The fixture gives each test a fresh filesystem that already holds
 * package.json, and the scripted prompt records every question it is asked, so tests can check
 * both what was asked, in order, and what was written. The failure cases check that no write
 * happens when a check or an answer fails.
 */
#include "cli/commands/init.h"

#include <gtest/gtest.h>

#include "fakes/init_file.h"
#include "fakes/memory_fs.h"
#include "fakes/scripted_prompt.h"

namespace commands::init {
namespace {

// The file `run` must write when no setting is asked for or given; the first render case must
// produce it byte for byte.
const std::string& kDefaultFile = fakes::kDefaultInitFile;

TEST(InitRender, FillsTheTemplate) {
  // The fields go brand, styles path, components alias, styles enabled, format; these are the
  // values that give the default file.
  EXPECT_EQ(render({"#0a7755", "src/styles/tessaril", std::nullopt, true, cli::Format::Css}), kDefaultFile);

  const std::string tailwind = render({"x", "ui/", "@/components", false, cli::Format::Tailwind});
  EXPECT_NE(
      tailwind.find("  \"styles\": { \"enabled\": false, \"format\": \"tailwind\", \"path\": \"ui/\" },\n"),
      std::string::npos);
  // The tokens path is plain concatenation, so a trailing slash doubles.
  EXPECT_NE(tailwind.find("  \"tokens\": { \"format\": \"tailwind\", \"path\": \"ui//tokens.css\" },\n"),
            std::string::npos);
  EXPECT_NE(tailwind.find("  \"aliases\": { \"components\": \"@/components\" },\n"), std::string::npos);

  // Quotes and backslashes are escaped for JSON, so a"b\c becomes a\"b\\c, and an empty alias is
  // still written as "".
  const std::string scss = render({"a\"b\\c", "p\"q", "", true, cli::Format::Scss});
  EXPECT_NE(scss.find("\"path\": \"p\\\"q/tokens.scss\" }"), std::string::npos);
  EXPECT_NE(scss.find("  \"theme\": { \"brand\": \"a\\\"b\\\\c\" },\n"), std::string::npos);
  EXPECT_NE(scss.find("  \"aliases\": { \"components\": \"\" },\n"), std::string::npos);
}

TEST(InitRender, AnEmptyStylesPathPutsTheTokensInTheProjectFolder) {
  const struct {
    cli::Format format;
    const char* tokens;
  } cases[] = {
      {cli::Format::Css, R"("tokens": { "format": "css", "path": "tokens.css" })"},
      {cli::Format::Scss, R"("tokens": { "format": "scss", "path": "tokens.scss" })"},
      {cli::Format::Tailwind, R"("tokens": { "format": "tailwind", "path": "tokens.css" })"},
  };
  for (const auto& c : cases) {
    // With an empty styles path the tokens file has no folder prefix; Tailwind still uses the .css
    // extension.
    const std::string file = render({"x", "", std::nullopt, true, c.format});
    EXPECT_NE(file.find(c.tokens), std::string::npos) << file;
  }
}

struct InitFixture : testing::Test {
  fakes::MemoryFs fs{"/app"};
  void SetUp() override { fs.add_file("/app/package.json", "{}"); }
  // Runs the real command against this fixture's filesystem, so each test can inspect `fs`
  // afterwards.
  cli::Result<void> init(fakes::ScriptedPrompt& prompt, bool interactive, cli::InitOptions options = {}) {
    return run(fs, prompt, interactive, std::move(options));
  }
};

TEST_F(InitFixture, OffATerminalWritesTheDefaultsWithoutAsking) {
  fakes::ScriptedPrompt prompt;
  ASSERT_TRUE(init(prompt, false).ok());
  EXPECT_TRUE(prompt.questions().empty());
  EXPECT_EQ(fs.file("/app/tessaril.json"), kDefaultFile);
}

TEST_F(InitFixture, AsksEachMissingSettingInOrderWithTheDetectedAliasAsDefault) {
  fs.add_file("/app/tsconfig.json", R"({"compilerOptions":{"paths":{"~/*":["./src/*"]}}})");
  fakes::ScriptedPrompt prompt({"n", " scss ", "", "lib/styles", ""});
  ASSERT_TRUE(init(prompt, true).ok());
  EXPECT_EQ(prompt.questions(), (std::vector<std::string>{
                                    "Include example styles? [Y/n] ",
                                    "Stylesheet format (css, scss, tailwind) (css) ",
                                    "Brand colour (#0a7755) ",
                                    "Where should copied styles land (src/styles/tessaril) ",
                                    "Components import alias (blank for relative imports) (~/components) ",
                                }));
  // `file` returns an optional; the ASSERT above guarantees the write happened before it is
  // dereferenced.
  const std::string file = *fs.file("/app/tessaril.json");
  EXPECT_NE(file.find("\"styles\": { \"enabled\": false, \"format\": \"scss\", \"path\": \"lib/styles\" }"),
            std::string::npos);
  EXPECT_NE(file.find("\"path\": \"lib/styles/tokens.scss\""), std::string::npos);
  EXPECT_NE(file.find("\"brand\": \"#0a7755\""), std::string::npos);
  EXPECT_NE(file.find("\"aliases\": { \"components\": \"~/components\" }"), std::string::npos);
}

// Only an exact lowercase scss or tailwind, after trimming spaces, selects that format; "SCSS" or
// "Tailwind" give css.
TEST(Init, FormatAnswersOtherThanExactScssOrTailwindGiveCss) {
  const struct {
    const char* answer;
    const char* format;
  } cases[] = {{"Tailwind", "css"}, {"SCSS", "css"},    {"less", "css"},
               {"", "css"},         {" scss ", "scss"}, {"tailwind", "tailwind"}};
  for (const auto& c : cases) {
    // A fresh filesystem for each case, since a tessaril.json left by the previous case would make
    // `run` fail as already existing.
    fakes::MemoryFs fs{"/app"};
    fs.add_file("/app/package.json", "{}");
    // The empty first answer keeps the styles default; only the format answer varies.
    fakes::ScriptedPrompt prompt({"", c.answer});
    ASSERT_TRUE(run(fs, prompt, true, {}).ok());
    EXPECT_NE(fs.file("/app/tessaril.json")->find("\"format\": \"" + std::string(c.format) + "\", \"path\""),
              std::string::npos)
        << c.answer;
  }
}

TEST_F(InitFixture, GivenOptionsAskNothingAndYesSkipsEveryQuestion) {
  cli::InitOptions options;
  options.styles = false;
  options.format = cli::Format::Tailwind;
  options.brand = "not-a-colour";
  options.path = "s";
  options.alias_components = "";
  // A failing read of tsconfig.json would fail init, so success proves the alias detection is
  // skipped when the alias is given.
  fs.fail_read("/app/tsconfig.json", cli::IoError::from_errno(21));  // never read when the alias is given
  fakes::ScriptedPrompt prompt;
  ASSERT_TRUE(init(prompt, true, options).ok());
  EXPECT_TRUE(prompt.questions().empty());

  // Reset so the tessaril.json written above does not trigger the already-exists error; the same
  // empty prompt proves `yes` asks nothing.
  fs = fakes::MemoryFs{"/app"};
  fs.add_file("/app/package.json", "{}");
  cli::InitOptions yes;
  yes.yes = true;
  ASSERT_TRUE(init(prompt, true, yes).ok());
  EXPECT_TRUE(prompt.questions().empty());
  EXPECT_EQ(fs.file("/app/tessaril.json"), kDefaultFile);
}

TEST_F(InitFixture, FailuresWriteNothing) {
  fakes::ScriptedPrompt prompt;
  {
    // No package.json here; the existing tessaril.json does not change the error, so the
    // package.json check is the one reported.
    fakes::MemoryFs bare{"/app"};
    bare.add_file("/app/tessaril.json", "old");
    auto r = run(bare, prompt, false, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), cli::CliError::Kind::NoPackageJson);
    EXPECT_EQ(r.error().display(),
              "no package.json found in /app; create an app first (e.g. npm create vite or create-next-app), "
              "then run tessaril init");
  }
  // package.json comes from SetUp; an existing tessaril.json without --force fails with exit
  // status 6.
  fs.add_file("/app/tessaril.json", "old");
  auto exists = init(prompt, false);
  ASSERT_FALSE(exists.ok());
  EXPECT_EQ(exists.error().display(), "/app/tessaril.json already exists; pass --force to overwrite");
  EXPECT_EQ(exists.error().exit_status(), 6);

  cli::InitOptions force;
  force.force = true;
  // With force the existence check passes, and the tsconfig read error surfaces as it is.
  fs.fail_read("/app/tsconfig.json", cli::IoError::from_errno(21));
  auto unreadable = init(prompt, false, force);
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error().display(), "Is a directory (os error 21)");

  fs = fakes::MemoryFs{"/app"};
  fs.add_file("/app/package.json", "{}");
  fakes::ScriptedPrompt broken;
  // Interactive with no scripted answers, the first question fails with this error, and init
  // returns it unchanged.
  broken.fail_when_exhausted(cli::IoError::invalid_data("stream did not contain valid UTF-8"));
  auto answer = init(broken, true);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().display(), "stream did not contain valid UTF-8");
  // Only this last filesystem is checked: the failed answer left it without any write.
  EXPECT_TRUE(fs.writes().empty());
}

}  // namespace
}  // namespace commands::init
