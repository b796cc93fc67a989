/*
 * Checks commands::theme::run against an in-memory file system whose current folder is /project. A
 * brand colour is passed to the emitter for the chosen format, and the result is written to the
 * given path, with relative paths resolving below /project. An invalid colour is rejected before
 * anything is written. A destination in a folder that does not exist gives the file system's I/O
 * error, and the folder is not created.
 */
#include "cli/commands/theme.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "emit/pipeline.h"
#include "fakes/memory_fs.h"

namespace commands::theme {
namespace {

using cli::Format;

struct ThemeCommand : testing::Test {
  fakes::MemoryFs fs{"/project"};
};

TEST_F(ThemeCommand, WritesTheBrandThemeOfItsFormat) {
  const struct {
    Format format;
    morvane::color::Result<std::string> (*emit)(std::string_view);
  } cases[] = {
      {Format::Css, emit::emit_theme_brand_css},
      {Format::Scss, emit::emit_theme_brand_scss},
      {Format::Tailwind, emit::emit_theme_brand_tailwind},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(run(fs, "#236ce1", "theme.css", c.format).ok());
    // The expected text comes from calling the same emitter directly, and the format name is
    // printed on failure.
    EXPECT_EQ(fs.file("/project/theme.css"), *c.emit("#236ce1")) << cli::format_name(c.format);
  }
  // It reads no configuration, broken or not.
  fs.add_file("/project/tessaril.json", "{");
  ASSERT_TRUE(run(fs, "#236ce1", "/project/t.css", Format::Css).ok());
  // Four writes: three from the loop and one to t.css, even with a broken tessaril.json present.
  EXPECT_EQ(fs.writes().size(), 4u);
}

TEST_F(ThemeCommand, AnInvalidColourWritesNothing) {
  fs.add_file("/project/theme.css", "mine");
  // Covers a word, an empty string and five hex digits; the error carries each text unchanged.
  for (const char* brand : {"nope", "", "#12345"}) {
    auto result = run(fs, brand, "theme.css", Format::Scss);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), cli::CliError::invalid_color(brand));
    EXPECT_EQ(result.error().display(), "invalid colour '" + std::string(brand) + "'");
  }
  auto missing = run(fs, "nope", "new.css", Format::Css);
  EXPECT_FALSE(missing.ok());
  EXPECT_TRUE(fs.writes().empty());
  EXPECT_EQ(fs.file("/project/theme.css"), "mine");
}

TEST_F(ThemeCommand, AMissingFolderIsAnIoError) {
  auto result = run(fs, "#236ce1", "missing/theme.css", Format::Css);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), cli::CliError::io(cli::IoError::from_errno(ENOENT)));
  EXPECT_FALSE(fs.is_dir("/project/missing"));
}

}  // namespace
}  // namespace commands::theme
