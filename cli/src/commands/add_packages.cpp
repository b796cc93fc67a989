/*
 * Works out which npm packages an add run needs, then installs all of them in one call to the
 * project's package manager.
 */
#include <algorithm>
#include <set>

#include "cli/commands/add.h"
#include "cli/package_manager.h"

namespace commands::add {

std::vector<std::string> packages(const registry::RegistryIndex& index, const Resolved& resolved,
                                  const std::vector<PlannedFile>& planned) {
  // The set keeps the result in byte order and without repeats when several components need the
  // same package.
  std::set<std::string, std::less<>> all;
  for (const std::string& name : resolved) {
    const registry::ComponentEntry& entry = index.components.find(name)->second;
    all.insert(entry.depends_on.packages.begin(), entry.depends_on.packages.end());
    // A component's styled-file packages count only when at least one of its files is planned, so
    // a --no-styles run asks only for depends_on packages.
    const bool copied = std::any_of(planned.begin(), planned.end(),
                                    [&](const PlannedFile& file) { return file.component == name; });
    if (copied) all.insert(entry.styles.packages.begin(), entry.styles.packages.end());
  }
  return {all.begin(), all.end()};
}

cli::Result<void> ensure_packages(ports::FileSystem& fs, ports::ProcessRunner& runner,
                                  const std::vector<std::string>& needed, const ports::Path& current_dir) {
  if (needed.empty()) return {};

  const auto manager = package_manager::PackageManager::detect(fs, current_dir);
  const std::string program(manager.program());
  auto ran = runner.run(program, manager.install_args(needed), current_dir);
  if (ran) return {};

  std::string names;
  // Joins the names for the message, e.g. {"a", "b"} becomes "a, b".
  for (const std::string& package : needed) names += (names.empty() ? "" : ", ") + package;
  return cli::fail(cli::CliError::install_failed("failed to install " + names + " with " + program + ": " +
                                                 ran.error().display()));
}

}  // namespace commands::add
