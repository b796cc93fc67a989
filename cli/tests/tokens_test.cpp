/*
 * Checks commands::tokens::run, which writes the token stylesheet to a file or to standard output.
 * The format and destination come from the options first, then from a tessaril.json in the current
 * folder or its parent, and otherwise default to CSS on standard output. A path taken from the
 * config resolves against the current folder, not the config's folder. Expected text is always
 * rebuilt from the emitter's built-in sources, and one test pins the stylesheets carried in the
 * build to that same output.
 */
#include "cli/commands/tokens.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "emit/documents.h"
#include "fakes/captured_output.h"
#include "fakes/memory_fs.h"
#include "token_stylesheets.h"

namespace commands::tokens {
namespace {

using cli::Format;

// Only the tokens format and path vary; every other field of the config is fixed.
std::string config_file(std::string_view format, std::string_view path) {
  return std::string(R"({"version": 1, "framework": "react",
    "styles": {"enabled": true, "format": "css", "path": "src/styles/tessaril"},
    "tokens": {"format": ")") +
         std::string(format) + R"(", "path": ")" + std::string(path) + R"("},
    "theme": {"brand": "#0a7755"}, "aliases": {}, "registry": {"version": "0.1.0"}})";
}

// The stylesheets of the built-in documents, as the emitter makes them.
std::string stylesheet(Format format) {
  // Rebuilt on each call from builtin_sources, so each comparison is against what the emitter
  // makes now.
  const emit::TokenSources s = emit::builtin_sources();
  switch (format) {
    case Format::Css: return emit::emit_tokens_css(s);
    case Format::Scss: return emit::emit_tokens_scss(s);
    case Format::Tailwind: return emit::emit_tailwind_tokens(s);
  }
  // Reached only for a Format value outside the three cases, and gives an empty string.
  return {};
}

struct TokensCommand : testing::Test {
  // The current folder is /project/app, one level below where most configs are placed, so the
  // lookup has to reach the parent folder.
  fakes::MemoryFs fs{"/project/app"};
  fakes::CapturedOutput output;
  cli::Result<void> tokens(std::optional<Format> format, std::optional<std::string> out) {
    return run(fs, output, format, out);
  }
};

// Each option overrides only its own field. 'format over config' keeps the config's x/t.css, and
// 'out over config' keeps its scss. An absolute out such as /project/mine.scss is used as given,
// while relative ones resolve below /project/app.
TEST_F(TokensCommand, ChoosesFormatAndDestinationFromOptionsThenConfigThenDefaults) {
  const struct {
    const char* name;
    std::optional<std::string> config;  // tessaril.json in the parent folder
    std::optional<Format> format;
    std::optional<std::string> out;
    Format written;
    const char* file;  // nullptr: standard output
  } cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt, Format::Css, nullptr},
      {"format only", std::nullopt, Format::Tailwind, std::nullopt, Format::Tailwind, nullptr},
      {"out only", std::nullopt, std::nullopt, "t.css", Format::Css, "/project/app/t.css"},
      {"both", std::nullopt, Format::Scss, "t.scss", Format::Scss, "/project/app/t.scss"},
      {"config", config_file("tailwind", "tw.css"), std::nullopt, std::nullopt, Format::Tailwind,
       "/project/app/tw.css"},
      {"format over config", config_file("tailwind", "x/t.css"), Format::Scss, std::nullopt, Format::Scss,
       "/project/app/x/t.css"},
      {"out over config", config_file("scss", "x/t.css"), std::nullopt, "/project/mine.scss", Format::Scss,
       "/project/mine.scss"},
      {"both over config", config_file("scss", "x/t.css"), Format::Css, "o.css", Format::Css,
       "/project/app/o.css"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fakes are reset per case, so writes() holds one case's writes only. x is made so that
    // config paths under x/ have a folder to land in.
    fs = fakes::MemoryFs("/project/app");
    fs.add_dir("/project/app/x");
    output = {};
    if (c.config) fs.add_file("/project/tessaril.json", *c.config);
    ASSERT_TRUE(tokens(c.format, c.out).ok());
    if (c.file == nullptr) {
      EXPECT_EQ(output.text(), stylesheet(c.written));
      EXPECT_TRUE(fs.writes().empty());
    } else {
      EXPECT_EQ(output.text(), "");
      ASSERT_EQ(fs.writes().size(), 1u);
      EXPECT_EQ(fs.writes()[0].path, c.file);
      EXPECT_EQ(fs.writes()[0].bytes, stylesheet(c.written));
    }
  }
}

// The build carries the three texts; the pipeline must still make them byte for byte, or the
// tool and the emitter have drifted apart.
TEST(BuiltInTokenStylesheets, AreWhatThePipelineMakesOfTheBuiltInDocuments) {
  const struct {
    std::string_view file;
    Format format;
  } expected[] = {
      {"tokens.css", Format::Css}, {"tokens.scss", Format::Scss}, {"tokens.tailwind.css", Format::Tailwind}};
  // Order matters: file i must carry the i-th name and equal the stylesheet of the i-th format.
  ASSERT_EQ(token_stylesheets::file_count, std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(token_stylesheets::files[i].path, expected[i].file);
    // Compared with == inside EXPECT_TRUE, so a failure prints only the file name, not both whole
    // stylesheets.
    EXPECT_TRUE(token_stylesheets::files[i].bytes == stylesheet(expected[i].format)) << expected[i].file;
  }
}

TEST_F(TokensCommand, TheThreeFormatsDiffer) {
  const std::string css = stylesheet(Format::Css);
  EXPECT_TRUE(
      css.starts_with("@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, "
                      "tessaril.states;\n\n@layer tessaril.tokens {\n  :root {\n"));
  // The SCSS output begins with the whole CSS output.
  EXPECT_TRUE(stylesheet(Format::Scss).starts_with(css));
  EXPECT_TRUE(stylesheet(Format::Tailwind).starts_with("@theme inline {\n"));
}

// The config is read whenever either option is missing. Each of the three combinations fails with
// ConfigInvalid and exit status 5, writing nothing. With both options given, the broken file is
// ignored.
TEST_F(TokensCommand, ABrokenConfigMattersUnlessBothOptionsAreGiven) {
  fs.add_file("/project/app/tessaril.json", "{ not json");
  for (const auto& [format, out] :
       {std::pair{std::optional<Format>{}, std::optional<std::string>{"t.css"}},
        std::pair{std::optional<Format>{Format::Css}, std::optional<std::string>{}},
        std::pair{std::optional<Format>{}, std::optional<std::string>{}}}) {
    auto result = tokens(format, out);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), cli::CliError::Kind::ConfigInvalid);
    EXPECT_EQ(result.error().exit_status(), 5);
  }
  EXPECT_TRUE(fs.writes().empty());
  EXPECT_EQ(output.text(), "");

  ASSERT_TRUE(tokens(Format::Css, "t.css").ok());
  EXPECT_EQ(fs.file("/project/app/t.css"), stylesheet(Format::Css));
}

TEST_F(TokensCommand, AnUnreadableConfigIsAnIoError) {
  // The config exists but reading it fails with EIO. That error is passed through as an I/O error
  // rather than a config error.
  fs.add_file("/project/app/tessaril.json", "");
  fs.fail_read("/project/app/tessaril.json", cli::IoError::from_errno(EIO));
  auto result = tokens(std::nullopt, std::nullopt);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), cli::CliError::io(cli::IoError::from_errno(EIO)));
  EXPECT_EQ(output.text(), "");
}

TEST_F(TokensCommand, TheConfigPathIsTakenFromTheCurrentFolderAndNoFolderIsMade) {
  // src/styles/tessaril/tokens.css is taken relative to /project/app. The folder beside the config
  // does not count, so the write fails with ENOENT and no folder is made. Once the folder exists
  // below the current folder, the write lands there.
  fs.add_file("/project/tessaril.json", config_file("css", "src/styles/tessaril/tokens.css"));
  fs.add_dir("/project/src/styles/tessaril");  // beside the file, not below the current folder
  auto result = tokens(std::nullopt, std::nullopt);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), cli::CliError::io(cli::IoError::from_errno(ENOENT)));
  EXPECT_FALSE(fs.is_dir("/project/app/src"));
  EXPECT_EQ(output.text(), "");

  fs.add_dir("/project/app/src/styles/tessaril");
  ASSERT_TRUE(tokens(std::nullopt, std::nullopt).ok());
  EXPECT_EQ(fs.file("/project/app/src/styles/tessaril/tokens.css"), stylesheet(Format::Css));
  EXPECT_FALSE(fs.file("/project/src/styles/tessaril/tokens.css").has_value());
}

TEST_F(TokensCommand, FailedWritesAreIoErrors) {
  // A folder at the destination makes the file write fail with EISDIR. A failing standard output
  // reports its EPIPE the same way.
  fs.add_dir("/project/app/t.css");  // a folder where the file belongs
  auto to_file = tokens(Format::Css, "t.css");
  ASSERT_FALSE(to_file.ok());
  EXPECT_EQ(to_file.error(), cli::CliError::io(cli::IoError::from_errno(EISDIR)));

  output.fail_with(cli::IoError::from_errno(EPIPE));
  auto to_stdout = tokens(Format::Css, std::nullopt);
  ASSERT_FALSE(to_stdout.ok());
  EXPECT_EQ(to_stdout.error(), cli::CliError::io(cli::IoError::from_errno(EPIPE)));
}

}  // namespace
}  // namespace commands::tokens
