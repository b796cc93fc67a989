/*
 * Checks that package-manager detection looks only at lock files directly inside the given folder
 * of an in-memory file system, and that each manager yields its program name and install
 * arguments. Detection prefers pnpm, then yarn, then bun, and falls back to npm; npm installs with
 * the install subcommand while the others use add.
 */
#include "cli/package_manager.h"

#include <gtest/gtest.h>

#include "fakes/memory_fs.h"

namespace package_manager {
namespace {

// Each case gets a fresh file system rooted at /work/app, so lock files from one case never carry
// over into the next. The mixed cases settle the ranking: with pnpm-lock.yaml, yarn.lock and
// bun.lockb all present the answer is Pnpm, without pnpm it is Yarn, and package-lock.json never
// outranks another lock and on its own means the same as having none.
TEST(PackageManager, DetectedFromTheLockFilesOfTheFolderOnly) {
  const struct {
    std::vector<std::string> files;
    PackageManager expected;
  } cases[] = {
      {{}, PackageManager::Npm},
      {{"package-lock.json"}, PackageManager::Npm},
      {{"pnpm-lock.yaml"}, PackageManager::Pnpm},
      {{"yarn.lock"}, PackageManager::Yarn},
      {{"bun.lockb"}, PackageManager::Bun},
      {{"bun.lock"}, PackageManager::Bun},
      {{"pnpm-lock.yaml", "yarn.lock", "bun.lockb"}, PackageManager::Pnpm},
      {{"yarn.lock", "bun.lockb", "package-lock.json"}, PackageManager::Yarn},
      {{"bun.lockb", "package-lock.json"}, PackageManager::Bun},
      {{"bun.lock", "package-lock.json"}, PackageManager::Bun},
      {{"pnpm-lock.yaml", "bun.lock"}, PackageManager::Pnpm},
      {{"yarn.lock", "bun.lock"}, PackageManager::Yarn},
      {{"../bun.lock", "sub/bun.lock"}, PackageManager::Npm},
      {{"../pnpm-lock.yaml", "../yarn.lock"}, PackageManager::Npm},
      {{"sub/yarn.lock"}, PackageManager::Npm},
  };
  for (const auto& c : cases) {
    fakes::MemoryFs fs("/work/app");
    // Names are relative to the root, so ../ lands in /work and sub/ in a child folder; neither is
    // looked at, which is why those cases stay Npm.
    for (const std::string& file : c.files) fs.add_file(file, "");
    EXPECT_EQ(PackageManager::detect(fs, "/work/app"), c.expected) << testing::PrintToString(c.files);
  }
}

// Only the name is checked, not the kind of entry: a folder called yarn.lock still selects Yarn.
TEST(PackageManager, FolderNamedLikeALockFileCounts) {
  fakes::MemoryFs fs("/app");
  fs.add_dir("/app/yarn.lock");
  EXPECT_EQ(PackageManager::detect(fs, "/app"), PackageManager::Yarn);
}

// Packages go through unchanged, with duplicates and their order kept, and an empty list still
// yields the bare subcommand.
TEST(PackageManager, InstallArgumentsKeepThePackagesAsGiven) {
  const std::vector<std::string> packages{"b", "a", "b"};
  EXPECT_EQ(PackageManager(PackageManager::Npm).install_args(packages),
            (std::vector<std::string>{"install", "b", "a", "b"}));
  for (auto kind : {PackageManager::Pnpm, PackageManager::Yarn, PackageManager::Bun}) {
    EXPECT_EQ(PackageManager(kind).install_args(packages), (std::vector<std::string>{"add", "b", "a", "b"}));
  }
  EXPECT_EQ(PackageManager(PackageManager::Bun).install_args({}), (std::vector<std::string>{"add"}));
}

TEST(PackageManager, ProgramNames) {
  EXPECT_EQ(PackageManager(PackageManager::Pnpm).program(), "pnpm");
  EXPECT_EQ(PackageManager(PackageManager::Npm).program(), "npm");
  EXPECT_EQ(PackageManager(PackageManager::Yarn).program(), "yarn");
  EXPECT_EQ(PackageManager(PackageManager::Bun).program(), "bun");
}

}  // namespace
}  // namespace package_manager
