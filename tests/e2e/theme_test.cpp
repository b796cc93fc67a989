#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"

namespace {

class Theme : public e2e::TempDirTest {};

TEST_F(Theme, WritesTheBrandThemeOfEachFormatSilently) {
  folder.write("tessaril.json", "not json: theme never reads it");
  // The expected texts are checked in: a change to the output is a change to a file.
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"css", "theme-236ce1.css"},
      {"scss", "theme-236ce1.scss"},
      {"tailwind", "theme-236ce1.tailwind.css"},
  };
  for (const auto& c : cases) {
    const e2e::Outcome o =
        run({.args = {"theme", "--brand", "#236ce1", "--format", c.format, "--out", "theme.css"}});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(folder.read("theme.css"), e2e::source_file(std::string("tests/e2e/expected/") + c.expected))
        << c.format;
  }
  const e2e::Outcome css = run({.args = {"theme", "--brand", "#236ce1", "--out", "default.css"}});
  EXPECT_EQ(css.status, 0) << css.err;
  const std::string text = folder.read("default.css");
  EXPECT_TRUE(
      text.starts_with("@layer tessaril.theme {\n  :root,\n  [data-theme=\"light\"] {\n"
                       "    --tessaril-color-brand-50: #eff8ff;\n"));
  EXPECT_NE(text.find("  [data-theme=\"dark\"] {\n    --tessaril-color-brand-50: #121922;\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("    --tessaril-color-brand-900: #c8edff;\n  }\n}\n"));
}

TEST_F(Theme, AnInvalidColourNeitherCreatesNorChangesTheFile) {
  const e2e::Outcome o = run({.args = {"theme", "--brand", "not-a-colour", "--out", "theme.css"}});
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: invalid colour 'not-a-colour'\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "theme.css"));

  folder.write("theme.css", "mine");
  const e2e::Outcome again =
      run({.args = {"theme", "--brand", "#12345", "--format", "tailwind", "--out", "theme.css"}});
  EXPECT_EQ(again.status, 3);
  EXPECT_EQ(again.err, "tessaril: invalid colour '#12345'\n");
  EXPECT_EQ(folder.read("theme.css"), "mine");
}

TEST_F(Theme, AMissingFolderIsAnIoError) {
  const e2e::Outcome o = run({.args = {"theme", "--brand", "#236ce1", "--out", "missing/theme.css"}});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: No such file or directory (os error 2)\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

}  // namespace
