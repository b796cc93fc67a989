#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/ports/fs.h"

namespace package_manager {

// The Node package manager that installs a component's npm packages.
class PackageManager {
 public:
  enum Kind { Pnpm, Npm, Yarn, Bun };

  constexpr PackageManager(Kind kind) : kind_(kind) {}

  // Chosen by the lock files in this folder only; npm when none is there. Never fails: a
  // name whose existence cannot be tested counts as absent.
  static PackageManager detect(ports::FileSystem& fs, const ports::Path& folder);

  Kind kind() const { return kind_; }
  // The program started through the search path.
  std::string_view program() const;
  // The install verb, then the packages as given: not sorted, not deduplicated.
  std::vector<std::string> install_args(const std::vector<std::string>& packages) const;

  friend bool operator==(PackageManager, PackageManager) = default;

 private:
  Kind kind_;
};

}  // namespace package_manager
