/*
 * Checks the package side of the add command: which package names a set of resolved components
 * needs, and how ensure_packages runs a package manager. The manager is chosen from the lock files
 * present in the project folder, and it runs once there with every package as an argument. An
 * empty list starts nothing, and a failed run becomes install_failed with exit status 10. A fake
 * file system and a recording runner stand in for the disk and for processes, so each case checks
 * the recorded runs.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "add_support.h"
#include "cli/commands/add.h"
#include "fakes/memory_fs.h"
#include "fakes/recording_runner.h"

namespace commands::add {
namespace {

// Component a needs two packages, plus one more that only its styles need. Component b shares zod
// with a, and c needs none, so the cases below show merging as well as the styles condition.
constexpr std::string_view kIndex = R"({"version": "1", "components": {
  "a": {"version": "1", "dependsOn": {"packages": ["zod", "@scope/x"]},
        "styles": {"packages": ["class-variance-authority"]}},
  "b": {"version": "1", "dependsOn": {"packages": ["zod"]}},
  "c": {"version": "1"}
}})";

TEST(AddPackages, DependsOnPackagesAndThoseOfTheComponentsWithPlannedFiles) {
  const registry::RegistryIndex index = add_support::index_of(kIndex);
  const PlannedFile a_file{"a", "a.css", "s/a/a.css"};
  const PlannedFile b_file{"b", "b.tsx", "components/b.tsx"};
  // A styles package counts only when a planned file belongs to its component; b_file adds nothing
  // because b has no styles packages. In the third row a_file brings class-variance-authority,
  // which sorts between '@scope/x' ('@' is 0x40) and 'zod'. Listing a_file twice adds it once.
  const struct {
    Resolved resolved;
    std::vector<PlannedFile> planned;
    std::vector<std::string> packages;
  } cases[] = {
      {{"a", "b", "c"}, {}, {"@scope/x", "zod"}},
      {{"a", "b", "c"}, {b_file}, {"@scope/x", "zod"}},
      {{"a", "b", "c"}, {b_file, a_file, a_file}, {"@scope/x", "class-variance-authority", "zod"}},
      {{"c"}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packages(index, c.resolved, c.planned), c.packages) << c.planned.size() << " planned";
  }
}

TEST(AddEnsurePackages, RunsTheDetectedManagerInTheCurrentFolder) {
  // With no lock file npm runs install. When several lock files exist, pnpm-lock.yaml wins over
  // yarn.lock, and yarn.lock wins over bun.lockb. The managers other than npm use the verb add,
  // and the packages follow in the order given.
  const struct {
    std::vector<std::string> lock_files;
    std::string program;
    std::string verb;
  } cases[] = {
      {{}, "npm", "install"},
      {{"package-lock.json"}, "npm", "install"},
      {{"pnpm-lock.yaml", "yarn.lock"}, "pnpm", "add"},
      {{"yarn.lock", "bun.lockb"}, "yarn", "add"},
      {{"bun.lockb"}, "bun", "add"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/app");
    // The lock files are empty, because only their presence is checked.
    for (const std::string& name : c.lock_files) fs.add_file("/app/" + name, "");
    fakes::RecordingRunner runner;
    ASSERT_TRUE(ensure_packages(fs, runner, {"@scope/x", "zod"}, "/app").ok());
    EXPECT_EQ(runner.runs(),
              (std::vector<fakes::RecordingRunner::Run>{{c.program, {c.verb, "@scope/x", "zod"}, "/app"}}));
  }
}

// An empty package list succeeds without a single recorded run.
TEST(AddEnsurePackages, NoPackagesStartNoProcess) {
  fakes::MemoryFs fs("/app");
  fakes::RecordingRunner runner;
  ASSERT_TRUE(ensure_packages(fs, runner, {}, "/app").ok());
  EXPECT_TRUE(runner.runs().empty());
}

TEST(AddEnsurePackages, AFailedRunIsInstallFailed) {
  const struct {
    cli::IoError error;
    std::string message;
  } cases[] = {
      {cli::IoError::other("`pnpm` exited with exit status: 1"),
       "failed to install @scope/x, zod with pnpm: `pnpm` exited with exit status: 1"},
      {cli::IoError::from_errno(ENOENT),
       "failed to install @scope/x, zod with pnpm: No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/app");
    fs.add_file("/app/pnpm-lock.yaml", "");
    fakes::RecordingRunner runner;
    // The queued failure is what the pnpm run yields, so the install fails with the case's error.
    runner.queue_result(cli::fail(c.error));
    auto installed = ensure_packages(fs, runner, {"@scope/x", "zod"}, "/app");
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), cli::CliError::install_failed(c.message));
    EXPECT_EQ(installed.error().exit_status(), 10);
  }
}

}  // namespace
}  // namespace commands::add
