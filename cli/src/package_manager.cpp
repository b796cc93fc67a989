#include "cli/package_manager.h"

#include <array>

namespace package_manager {
namespace {

struct Facts {
  std::string_view program;
  std::string_view verb;
};

// Indexed by PackageManager::Kind.
constexpr std::array<Facts, 4> kFacts{{
    {"pnpm", "add"},
    {"npm", "install"},
    {"yarn", "add"},
    {"bun", "add"},
}};

struct LockFile {
  std::string_view name;
  PackageManager::Kind kind;
};

// Tested in this order; the first present one decides. Bun wrote a binary lock file before
// version 1.2 and a text one since.
constexpr std::array<LockFile, 4> kLockFiles{{
    {"pnpm-lock.yaml", PackageManager::Pnpm},
    {"yarn.lock", PackageManager::Yarn},
    {"bun.lockb", PackageManager::Bun},
    {"bun.lock", PackageManager::Bun},
}};

}  // namespace

PackageManager PackageManager::detect(ports::FileSystem& fs, const ports::Path& folder) {
  for (const LockFile& lock : kLockFiles) {
    if (fs.exists(folder / lock.name)) return lock.kind;
  }
  return Npm;
}

std::string_view PackageManager::program() const { return kFacts[kind_].program; }

std::vector<std::string> PackageManager::install_args(const std::vector<std::string>& packages) const {
  std::vector<std::string> args;
  args.reserve(packages.size() + 1);
  args.emplace_back(kFacts[kind_].verb);
  args.insert(args.end(), packages.begin(), packages.end());
  return args;
}

}  // namespace package_manager
