/*
 * Lists the components of the embedded registry with their versions, and whether the project's
 * lock records each one. In JSON mode the raw index text is printed unchanged, and neither the
 * current folder nor the lock is read. Otherwise the lock and the parsed index feed render, which
 * gives one row per index entry below a header row.
 */
#include "cli/commands/list.h"

#include "cli/columns.h"

namespace commands::list {

std::string render(const registry::RegistryIndex& index, const lock::Lock& lock) {
  std::vector<std::vector<std::string>> rows = {{"COMPONENT", "VERSION", "INSTALLED"}};
  for (const auto& [name, entry] : index.components) {
    rows.push_back({name, entry.version, lock.components.contains(name) ? "yes" : "-"});
  }
  return cli::format_columns(rows);
}

cli::Result<void> run(ports::FileSystem& fs, ports::Registry& embedded, ports::Output& output, bool json) {
  auto text = embedded.index();
  // Any failure to get the index is reported as registry_unavailable with its display text.
  if (!text) return cli::fail(cli::CliError::registry_unavailable(text.error().display()));
  if (json) return output.write_stdout(*text);

  auto folder = fs.current_dir();
  if (!folder) return cli::fail(std::move(folder).error());
  // The lock is read before the index is parsed: an unreadable lock wins over everything else.
  auto lock = lock::Lock::read(fs, *folder / lock::kLockFile);
  if (!lock) return cli::fail(std::move(lock).error());
  auto index = registry::RegistryIndex::parse(*text);
  if (!index) return cli::fail(std::move(index).error());

  return output.write_stdout(render(*index, *lock));
}

}  // namespace commands::list
