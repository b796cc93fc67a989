/*
 * End-to-end tests for the `tokens` command, run through the harness in a fresh temporary folder
 * and compared byte for byte with checked-in expected stylesheets. The output goes to the path
 * from --out or from the tokens section of tessaril.json, and to standard output when neither
 * exists. The format comes from --format or from the config. Status 4 with the OS error text marks
 * a failed write. Status 5 marks a config that cannot be parsed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "harness.h"

namespace {

// What the tool writes in each format, checked in: a change to the output is a change to a file.
std::string stylesheet(const std::string& format) {
  // Only "tailwind" maps to a different suffix: "tailwind" reads tokens.tailwind.css, while "scss"
  // reads tokens.scss.
  return e2e::source_file("tests/e2e/expected/tokens." + (format == "tailwind" ? "tailwind.css" : format));
}

// Splices format and path into the JSON text as they are, so they must not contain quotes; every
// other section is fixed.
std::string config_file(const std::string& format, const std::string& path) {
  return R"({"version": 1, "framework": "react",
    "styles": {"enabled": true, "format": "css", "path": "src/styles/tessaril"},
    "tokens": {"format": ")" +
         format + R"(", "path": ")" + path + R"("},
    "theme": {"brand": "#0a7755"}, "aliases": {}, "registry": {"version": "0.1.0"}})";
}

// Tests use the inherited `folder` and `run`.
class Tokens : public e2e::TempDirTest {};

TEST_F(Tokens, WithoutConfigTheCssGoesToStandardOutput) {
  const e2e::Outcome o = run({.args = {"tokens"}});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, stylesheet("css"));
  EXPECT_TRUE(o.out.starts_with(
      "@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, tessaril.states;\n\n"
      "@layer tessaril.tokens {\n"
      "  :root {\n"
      "    --tessaril-border-width-0: 0rem;\n"));
  // The light block shares its selector with :root, so light values apply when no data-theme is
  // set.
  EXPECT_NE(
      o.out.find("\n  :root,\n  [data-theme=\"light\"] {\n    --tessaril-color-absolute-black: #000000;\n"),
      std::string::npos);
  // The hover lookup starts at the dark selector, so it passes only if that declaration appears
  // inside or after the dark block.
  const std::size_t dark = o.out.find("  [data-theme=\"dark\"] {\n");
  EXPECT_NE(o.out.find("    --tessaril-action-primary-hover: var(--tessaril-color-brand-300);\n", dark),
            std::string::npos);
  EXPECT_TRUE(
      o.out.ends_with("    --tessaril-toggle-label-font-weight: var(--tessaril-font-weight-regular);\n"
                      "  }\n"
                      "}\n"));
  // Printing to standard output must leave the folder empty.
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
  // The same bytes on every run.
  EXPECT_EQ(run({.args = {"tokens"}}).out, o.out);
}

TEST_F(Tokens, EachFormatToAFile) {
  // The --out name takes the format as its extension, so tailwind lands in tokens.tailwind.
  for (const std::string format : {"css", "scss", "tailwind"}) {
    const e2e::Outcome o = run({.args = {"tokens", "--format", format, "--out", "tokens." + format}});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(folder.read("tokens." + format), stylesheet(format));
  }
  const std::string tailwind = folder.read("tokens.tailwind");
  // Tailwind output maps unprefixed names onto the tessaril variables without defining them
  // itself, and opens no layers.
  EXPECT_TRUE(tailwind.starts_with("@theme inline {\n  --border-width-0: var(--tessaril-border-width-0);\n"));
  EXPECT_EQ(tailwind.find("--tessaril-border-width-0:"), std::string::npos);
  EXPECT_EQ(tailwind.find("@layer"), std::string::npos);
  EXPECT_TRUE(
      folder.read("tokens.scss")
          .ends_with("$tessaril-toggle-label-font-weight: var(--tessaril-toggle-label-font-weight);\n"));
}

TEST_F(Tokens, TakesFormatAndPathFromTheNearestConfig) {
  folder.write("tessaril.json", config_file("scss", "out/tokens.scss"));
  std::filesystem::create_directories(folder / "app");
  const std::filesystem::path app = folder / "app";

  // Relative to the current folder, not to the configuration's, and no folder is made.
  const e2e::Outcome missing = run({.args = {"tokens"}, .dir = app});
  // out/tokens.scss from the parent's config is resolved against app, where out does not exist
  // yet, so the write fails.
  EXPECT_EQ(missing.status, 4);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "tessaril: No such file or directory (os error 2)\n");
  EXPECT_FALSE(std::filesystem::exists(app / "out"));

  std::filesystem::create_directories(app / "out");
  // --format overrides only the format; the config path still applies, so a file named .scss holds
  // tailwind output.
  const e2e::Outcome o = run({.args = {"tokens", "--format", "tailwind"}, .dir = app});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(folder.read("app/out/tokens.scss"), stylesheet("tailwind"));

  // Conversely --out overrides only the path, and the config's scss format stays.
  ASSERT_EQ(run({.args = {"tokens", "--out", "mine.css"}, .dir = app}).status, 0);
  EXPECT_EQ(folder.read("app/mine.css"), stylesheet("scss"));
}

TEST_F(Tokens, AfterInitTheTokensFolderMustExist) {
  folder.write("package.json", "{}");
  // The config written by init points at src/styles/tessaril, which init does not create.
  ASSERT_EQ(run({.args = {"init"}}).status, 0);
  const e2e::Outcome missing = run({.args = {"tokens"}});
  EXPECT_EQ(missing.status, 4);
  EXPECT_EQ(missing.err, "tessaril: No such file or directory (os error 2)\n");

  std::filesystem::create_directories(folder / "src/styles/tessaril");
  const e2e::Outcome o = run({.args = {"tokens"}});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(folder.read("src/styles/tessaril/tokens.css"), stylesheet("css"));
}

TEST_F(Tokens, OutIntoAMissingFolderIsAnIoError) {
  const e2e::Outcome o = run({.args = {"tokens", "--format", "css", "--out", "missing/tokens.css"}});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: No such file or directory (os error 2)\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

TEST_F(Tokens, ABrokenConfigStopsEverythingUnlessBothOptionsAreGiven) {
  // Truncated JSON, so the config cannot be parsed.
  folder.write("tessaril.json", "{\"version\": 1,");
  const e2e::Outcome broken = run({.args = {"tokens", "--out", "t.css"}});
  EXPECT_EQ(broken.status, 5);
  EXPECT_EQ(broken.out, "");
  EXPECT_TRUE(broken.err.starts_with("tessaril: ")) << broken.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "t.css"));

  // With both options given the config is never needed, so the broken file is not an error.
  const e2e::Outcome ignored = run({.args = {"tokens", "--out", "t.css", "--format", "scss"}});
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_EQ(folder.read("t.css"), stylesheet("scss"));
}

TEST_F(Tokens, AClosedStandardOutputIsAnIoError) {
  const e2e::Outcome o = run({.args = {"tokens"}, .stdout_closed = true});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.err, "tessaril: Broken pipe (os error 32)\n");
}

TEST_F(Tokens, StandardOutputOverTheFileSizeLimitIsAnIoError) {
  // `tokens > file` under `ulimit -f`: the run writes nothing else, and must not die of SIGXFSZ.
  const fakes::ForkedRun run = e2e::run_prepared(folder.path(), {"tokens"}, [&] {
    ::signal(SIGXFSZ, SIG_DFL);
    // Standard output becomes tokens.css, truncated.
    const int file = ::open((folder / "tokens.css").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 100 bytes is far below the stylesheet size, so a write hits the limit and fails with error
    // 27.
    const rlimit cap = {100, 100};
    // The preparation reports failure if any step fails.
    return file >= 0 && ::dup2(file, STDOUT_FILENO) >= 0 && ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
  });
  EXPECT_EQ(fakes::outcome_of(run), 4);
  EXPECT_EQ(run.err, "tessaril: File too large (os error 27)\n");
}

// The copied component stylesheets use only custom properties that the token output or the
// stylesheet itself defines.
TEST_F(Tokens, DefinesEveryPropertyTheBuiltInComponentsRead) {
  const std::string tokens = run({.args = {"tokens"}}).out;
  // Requires `)` right after the name, so a var() with a fallback is not matched.
  const std::regex use("var\\(--tessaril-([a-z0-9-]+)\\)");
  std::set<std::string> from_tokens;
  for (const char* component : {"button", "switch"}) {
    const std::string css = e2e::source_file(std::string("registry/components/") + component + "/styles.css");
    ASSERT_FALSE(css.empty()) << component;
    std::set<std::string> names;
    // The set checks each property once per component, however often it is read.
    for (std::sregex_iterator it(css.begin(), css.end(), use), end; it != end; ++it) names.insert((*it)[1]);
    for (const std::string& name : names) {
      const std::string definition = "--tessaril-" + name + ": ";
      // The four-space indent and ": " match only declarations inside a block, not var() uses.
      const bool in_tokens = tokens.find("    " + definition) != std::string::npos;
      if (in_tokens) from_tokens.insert(name);
      // A property missing from the tokens must be defined by the component stylesheet itself.
      EXPECT_TRUE(in_tokens || css.find(definition) != std::string::npos) << component << ": " << name;
    }
  }
  // Counts distinct names across both components supplied by the tokens; adding or dropping a use
  // changes it.
  EXPECT_EQ(from_tokens.size(), 76u);
}

}  // namespace
