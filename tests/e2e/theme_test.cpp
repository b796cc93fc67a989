/*
 * End-to-end tests of the `theme` subcommand that run the built tool and check its exit status,
 * stdout, stderr and the file it writes. Simple cases go through the fixture's run. Cases that
 * need a resource limit, a signal or another user go through run_theme_after, which runs a setup
 * hook in a forked child first. Status 0 means success, 3 an invalid colour and 4 an I/O error.
 * The failure cases also check that an existing file keeps its old text and that no extra entry is
 * left in the folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "fakes/child_setup.h"
#include "fakes/forked.h"
#include "harness.h"

namespace {

class Theme : public e2e::TempDirTest {};

TEST_F(Theme, WritesTheBrandThemeOfEachFormatSilently) {
  // A config file that is not JSON; every run below still succeeding shows that theme does not
  // fail because of it.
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
  // Every format writes to the same theme.css, so each pass overwrites the last. The name does not
  // set the format: the tailwind text also lands in a .css name.
  for (const auto& c : cases) {
    const e2e::Outcome o =
        run({.args = {"theme", "--brand", "#236ce1", "--format", c.format, "--out", "theme.css"}});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(folder.read("theme.css"), e2e::source_file(std::string("tests/e2e/expected/") + c.expected))
        << c.format;
  }
  // Without --format the css text is written. Only its opening light block, one dark entry and its
  // closing lines are checked here.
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

  // An existing file must keep its text when the colour is rejected. "#12345" has five hex digits,
  // so it is rejected even with the tailwind format.
  folder.write("theme.css", "mine");
  const e2e::Outcome again =
      run({.args = {"theme", "--brand", "#12345", "--format", "tailwind", "--out", "theme.css"}});
  EXPECT_EQ(again.status, 3);
  EXPECT_EQ(again.err, "tessaril: invalid colour '#12345'\n");
  EXPECT_EQ(folder.read("theme.css"), "mine");
}

TEST_F(Theme, ARelativeBrandColourGivesTheThemeOfTheColourItWorksOut) {
  const e2e::Outcome relative =
      run({.args = {"theme", "--brand", "rgb(from red b g r)", "--out", "relative.css"}});
  EXPECT_EQ(relative.status, 0) << relative.err;
  const e2e::Outcome blue = run({.args = {"theme", "--brand", "blue", "--out", "blue.css"}});
  EXPECT_EQ(blue.status, 0) << blue.err;
  // In `rgb(from red b g r)` the red and blue channels swap, so red (255, 0, 0) becomes (0, 0,
  // 255). That is blue, so both runs must write identical files.
  EXPECT_EQ(folder.read("relative.css"), folder.read("blue.css"));

  // Relative colours nested inside each other, with a calc on the hue; the test only requires
  // success and an empty stderr.
  const e2e::Outcome nested =
      run({.args = {"theme", "--brand", "hwb(from rgb(from rgb(100% 0% 50%) r g 75) calc(h+25) w b)", "--out",
                    "n.css"}});
  EXPECT_EQ(nested.status, 0) << nested.err;
  EXPECT_EQ(nested.err, "");
}

TEST_F(Theme, ABrandColourNestedBeyondReasonIsAnInvalidColour) {
  std::string brand;
  // 5000 levels of nesting must be rejected as an invalid colour with status 3, and the message
  // repeats the whole input.
  for (int i = 0; i < 5000; ++i) brand += "rgb(from ";
  brand += "red";
  for (int i = 0; i < 5000; ++i) brand += " r g b)";
  const e2e::Outcome o = run({.args = {"theme", "--brand", brand, "--out", "theme.css"}});
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: invalid colour '" + brand + "'\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "theme.css"));
}

TEST_F(Theme, AMissingFolderIsAnIoError) {
  // The parent folder does not exist, so the run fails with status 4. The test folder must stay
  // empty afterwards.
  const e2e::Outcome o = run({.args = {"theme", "--brand", "#236ce1", "--out", "missing/theme.css"}});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: No such file or directory (os error 2)\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

TEST_F(Theme, AFileTheSystemRefusesGivesItsError) {
  // Writing to this file fails with EIO, and the tool must report that with status 4.
  const e2e::Outcome o = run({.args = {"theme", "--brand", "#236ce1", "--out", "/proc/version"}});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tessaril: Input/output error (os error 5)\n");
}

// Runs `theme` writing theme.css in the folder after `prepare` (see run_prepared).
fakes::ForkedRun run_theme_after(const std::filesystem::path& folder, const std::function<bool()>& prepare,
                                 const std::filesystem::path& exe = TESSARIL_EXE) {
  // The arguments are fixed, so the tests below differ only in what prepare sets up and which
  // binary is run.
  return e2e::run_prepared(folder, {"theme", "--brand", "#236ce1", "--out", "theme.css"}, prepare, exe);
}

TEST_F(Theme, ARunOverTheFileSizeLimitKeepsTheOldFile) {
  folder.write("theme.css", "old");
  const fakes::ForkedRun run = run_theme_after(folder.path(), [] {
    ::signal(SIGXFSZ, SIG_DFL);
    // A 100-byte cap is far below the size of the theme text. The hook returns false if the limit
    // cannot be set.
    const rlimit cap = {100, 100};
    return ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
  });
  // Going over the limit must end in status 4 with EFBIG, not a crash. The old text and the sole
  // folder entry remain.
  EXPECT_EQ(fakes::outcome_of(run), 4);
  EXPECT_EQ(run.err, "tessaril: File too large (os error 27)\n");
  EXPECT_EQ(folder.read("theme.css"), "old");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"theme.css"});
}

TEST_F(Theme, AnInterruptedRunKeepsTheOldFile) {
  folder.write("theme.css", "old");
  const fakes::ForkedRun run = run_theme_after(folder.path(), [&] {
    ::signal(SIGINT, SIG_DFL);
    return fakes::signal_on_new_file(folder.path(), SIGINT);
  });
  // The run must die from SIGINT, yet theme.css must keep "old" and no half-written entry may
  // remain.
  EXPECT_EQ(fakes::outcome_of(run), -SIGINT) << run.err;
  EXPECT_EQ(folder.read("theme.css"), "old");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"theme.css"});
}

TEST_F(Theme, AnUnprivilegedUserFollowsThePermissionBits) {
  const fakes::TempDir bin;
  const std::filesystem::path tool = e2e::tool_for_everyone(bin);
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  folder.write("theme.css", "old");
  // The folder and the file belong to nobody, and the file is read-only. The owner is refused,
  // even though it may write the folder.
  ASSERT_EQ(::chown(folder.path().c_str(), fakes::kNobody, fakes::kNogroup), 0);
  ASSERT_EQ(::chown((folder / "theme.css").c_str(), fakes::kNobody, fakes::kNogroup), 0);
  std::filesystem::permissions(folder / "theme.css", std::filesystem::perms(0444));
  const fakes::ForkedRun refused = run_theme_after(folder.path(), fakes::become_nobody, tool);
  EXPECT_EQ(fakes::outcome_of(refused), 4);
  EXPECT_EQ(refused.err, "tessaril: Permission denied (os error 13)\n");
  EXPECT_EQ(folder.read("theme.css"), "old");

  // A writable file in a folder the user may not write is written.
  ASSERT_EQ(::chown(folder.path().c_str(), 0, 0), 0);
  std::filesystem::permissions(folder / "theme.css", std::filesystem::perms(0644));
  const fakes::ForkedRun written = run_theme_after(folder.path(), fakes::become_nobody, tool);
  EXPECT_EQ(fakes::outcome_of(written), 0) << written.err;
  EXPECT_EQ(folder.read("theme.css"), e2e::source_file("tests/e2e/expected/theme-236ce1.css"));
  // Success here means theme.css was written where it stands, with no second entry created beside
  // it.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"theme.css"});
}

}  // namespace
