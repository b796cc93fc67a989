#include <algorithm>
#include <cerrno>

#include "cli/commands/add.h"
#include "cli/config.h"
#include "cli/detect.h"
#include "cli/lock.h"
#include "cli/text.h"

namespace commands::add {
namespace {

constexpr std::string_view kDefaultComponentsDir = "components";

const std::vector<std::string>& stylesheets_for(const registry::Formats& formats, cli::Format format) {
  switch (format) {
    case cli::Format::Scss: return formats.scss;
    case cli::Format::Tailwind: return formats.tailwind;
    case cli::Format::Css: break;
  }
  return formats.css;
}

bool has_react_files(const registry::ComponentEntry& entry) {
  return !entry.styles.react.empty() || entry.contract.has_value();
}

// The components folder from the project's path mapping, else "components".
cli::Result<ports::Path> components_dir(ports::FileSystem& fs, const ports::Path& current_dir) {
  auto project_config = detect::read_project_config(fs, current_dir);
  if (!project_config) return cli::fail(std::move(project_config).error());
  std::optional<std::string> mapped;
  if (*project_config) mapped = detect::parse_components_path(**project_config);
  return ports::Path(mapped.value_or(std::string(kDefaultComponentsDir)));
}

// Copies one planned file to where it lands unless it stays as the user left it: the bytes
// written, or nothing. The user sees the path as they gave it.
cli::Result<std::optional<std::string>> copy_file(ports::FileSystem& fs, ports::Registry& registry,
                                                  ports::Prompt& prompt, const lock::Lock& lock,
                                                  const PlannedFile& file, lock::Keys& keys,
                                                  const CopyOptions& options) {
  auto bytes = registry.file(file.component, file.file);
  if (!bytes) return cli::fail(cli::CliError::registry_unavailable(bytes.error().display()));

  if (!options.force) {
    auto state = lock.classify(fs, keys, file.dest, *bytes);
    if (!state) return cli::fail(std::move(state).error());
    if (*state == lock::FileState::Modified) {
      // Edited since the tool wrote it (or never written by the tool): only the user may replace it.
      if (!options.interactive) return std::optional<std::string>();
      auto decision = prompt.decide(file.dest);
      if (!decision) return cli::fail(std::move(decision).error());
      if (*decision == ports::Decision::Keep) return std::optional<std::string>();
    }
  }

  // The folders are made as the path names them, a folder that a ".." leaves at once included:
  // other paths of the project (the tokens file's in tessaril.json) may lead through it. Once made,
  // the path as given reaches the very place the file was classified at.
  const ports::Path& at = keys.place(file.dest).at;
  if (auto made = fs.create_dir_all(file.dest.parent_path()); !made)
    return cli::fail(cli::CliError::io(std::move(made).error()));
  if (auto written = fs.write(at, *bytes); !written)
    return cli::fail(cli::CliError::io(std::move(written).error()));
  return std::optional<std::string>(std::move(*bytes));
}

}  // namespace

cli::Format effective_format(const std::optional<cli::Format>& format, const FoundConfig& config) {
  if (format) return *format;
  if (config && *config) return (*config)->styles.format;
  return cli::Format::Css;
}

cli::Result<std::vector<PlannedFile>> planned_files(ports::FileSystem& fs,
                                                    const registry::RegistryIndex& index,
                                                    const Resolved& resolved,
                                                    const std::optional<cli::Format>& format,
                                                    const std::optional<std::string>& path,
                                                    const ports::Path& current_dir, FoundConfig config) {
  if (auto checked = check_names(index, resolved); !checked) return cli::fail(std::move(checked).error());
  if (!config) return cli::fail(std::move(config).error());
  std::vector<PlannedFile> planned;
  if (!*config || !(*config)->styles.enabled) return planned;

  // Taken as given: relative folders stay relative to the current folder.
  const ports::Path base(path.value_or((*config)->styles.path));
  const cli::Format planning = format.value_or((*config)->styles.format);
  auto plan = [&](const std::string& component, const std::string& file, const ports::Path& dir,
                  const std::string& dest_name) {
    planned.push_back({component, file, dir / dest_name});
  };

  for (const std::string& name : resolved) {
    const registry::ComponentEntry& entry = index.components.find(name)->second;
    for (const std::string& file : stylesheets_for(entry.styles.formats, planning))
      plan(name, file, base / name, file);
  }

  const bool any_react = std::any_of(resolved.begin(), resolved.end(), [&](const std::string& name) {
    return has_react_files(index.components.find(name)->second);
  });
  if (any_react) {
    auto folder = components_dir(fs, current_dir);
    if (!folder) return cli::fail(std::move(folder).error());
    for (const std::string& name : resolved) {
      const registry::ComponentEntry& entry = index.components.find(name)->second;
      for (const std::string& file : entry.styles.react) plan(name, file, *folder, file);
      // Every component names its contract alike ("contract.json"); in the shared folder only the
      // component's name keeps one from replacing another.
      if (entry.contract) plan(name, *entry.contract, *folder, name + "." + *entry.contract);
    }
  }
  return planned;
}

cli::Result<void> copy_styled_surface(ports::FileSystem& fs, ports::Registry& registry, ports::Prompt& prompt,
                                      ports::Interrupts& interrupts, const std::vector<PlannedFile>& planned,
                                      const Resolved& resolved, lock::Keys& keys, lock::Lock lock,
                                      const CopyOptions& options) {
  if (planned.empty()) return {};

  const ports::Path lock_path = keys.project() / lock::kLockFile;
  const ports::HeldInterrupts held(interrupts);
  bool copied_any = false;
  // A copied file that the lock does not know would count as the user's edit from then on, so
  // whatever ends the copying early lets the lock record what was copied first. Its own
  // failure then goes unreported: the one that ended the copying is what the user must see.
  const auto record_and_fail = [&](cli::CliError error) -> cli::Result<void> {
    if (copied_any) (void)fs.write(lock_path, lock.to_bytes());
    return cli::fail(std::move(error));
  };
  for (const PlannedFile& file : planned) {
    auto copied = copy_file(fs, registry, prompt, lock, file, keys, options);
    if (!copied) return record_and_fail(std::move(copied).error());
    if (*copied) {
      lock.record_component(file.component);
      lock.record(keys.place(file.dest), **copied);
      copied_any = true;
    }
    // Ctrl-C, a hang-up or kill during this file: the run ends here, on record.
    if (interrupts.arrived()) return record_and_fail(cli::CliError::io(cli::IoError::from_errno(EINTR)));
  }
  for (const std::string& name : resolved) lock.record_component(name);
  return fs.write(lock_path, lock.to_bytes());
}

}  // namespace commands::add
