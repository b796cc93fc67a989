#include <gtest/gtest.h>

#include <cerrno>

#include "add_support.h"
#include "cli/commands/add.h"
#include "fakes/memory_fs.h"
#include "fakes/recording_runner.h"

namespace commands::add {
namespace {

constexpr std::string_view kIndex = R"({"version": "1", "components": {
  "a": {"version": "1", "dependsOn": {"packages": ["zod", "@scope/x"]},
        "styles": {"packages": ["class-variance-authority"]}},
  "b": {"version": "1", "dependsOn": {"packages": ["zod"]}},
  "c": {"version": "1"}
}})";

TEST(AddPackages, UnionOfDependsOnPackagesInByteOrder) {
  const registry::RegistryIndex index = add_support::index_of(kIndex);
  EXPECT_EQ(packages(index, {"a", "b", "c"}), (std::vector<std::string>{"@scope/x", "zod"}));
  EXPECT_EQ(packages(index, {"c"}), std::vector<std::string>{});
}

TEST(AddEnsurePackages, RunsTheDetectedManagerInTheCurrentFolder) {
  const registry::RegistryIndex index = add_support::index_of(kIndex);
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
    for (const std::string& name : c.lock_files) fs.add_file("/app/" + name, "");
    fakes::RecordingRunner runner;
    ASSERT_TRUE(ensure_packages(fs, runner, index, {"a", "b"}, "/app").ok());
    EXPECT_EQ(runner.runs(),
              (std::vector<fakes::RecordingRunner::Run>{{c.program, {c.verb, "@scope/x", "zod"}, "/app"}}));
  }
}

TEST(AddEnsurePackages, NoPackagesStartNoProcess) {
  fakes::MemoryFs fs("/app");
  fakes::RecordingRunner runner;
  ASSERT_TRUE(ensure_packages(fs, runner, add_support::index_of(kIndex), {"c"}, "/app").ok());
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
    runner.queue_result(cli::fail(c.error));
    auto installed = ensure_packages(fs, runner, add_support::index_of(kIndex), {"a", "b"}, "/app");
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), cli::CliError::install_failed(c.message));
    EXPECT_EQ(installed.error().exit_status(), 10);
  }
}

}  // namespace
}  // namespace commands::add
