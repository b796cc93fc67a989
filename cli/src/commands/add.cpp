#include "cli/commands/add.h"

#include <memory>

#include "cli/lock.h"
#include "cli/text.h"

namespace commands::add {
namespace {

std::string_view plan_status(lock::FileState state, bool force) {
  switch (state) {
    case lock::FileState::Absent: return "new";
    case lock::FileState::Unchanged: return "refresh";
    case lock::FileState::Modified: break;
  }
  return force ? "overwrite" : "keep";
}

// The files this run copies: none with --no-styles, else those planned from the current folder.
cli::Result<std::vector<PlannedFile>> files_to_copy(ports::FileSystem& fs,
                                                    const registry::RegistryIndex& index,
                                                    const Resolved& resolved, const cli::AddOptions& options,
                                                    const ports::Path& current_dir, FoundConfig config) {
  if (options.no_styles) return std::vector<PlannedFile>{};
  return planned_files(fs, index, resolved, options.format, options.path, current_dir, std::move(config));
}

// What a real run would do with each planned file. Never asks: an edited file shows "keep". The
// registry is read only for a file that exists without a matching hash: one that holds the
// registry's bytes already is the tool's copy, refreshed like any other. The lock is read as the
// real run reads it, which would refuse one that does not parse.
cli::Result<Plan> dry_run_plan(ports::FileSystem& fs, ports::Registry& registry,
                               const std::vector<PlannedFile>& planned, const cli::AddOptions& options,
                               lock::Keys& keys) {
  Plan plan;
  if (planned.empty()) return plan;  // nothing is read for it
  auto lock = lock::Lock::read_to_update(fs, keys.project() / lock::kLockFile, keys);
  if (!lock) return cli::fail(std::move(lock).error());
  for (const PlannedFile& file : planned) {
    auto state = lock->classify(fs, keys, file.dest);
    if (!state) return cli::fail(std::move(state).error());
    if (*state == lock::FileState::Modified) {
      auto bytes = registry.file(file.component, file.file);
      if (!bytes) return cli::fail(cli::CliError::registry_unavailable(bytes.error().display()));
      state = lock->classify(fs, keys, file.dest, *bytes);
      if (!state) return cli::fail(std::move(state).error());
    }
    plan.push_back({cli::path_text(file.dest), plan_status(*state, options.force)});
  }
  return plan;
}

constexpr std::string_view kWaitingNote = "waiting for another tessaril add in this project\u2026";

// The project's turn, from before the install until the lock is written. A run that must wait
// says so first: the other may sit at a question or in its install for long. A folder that
// cannot be locked (a file system without flock) does not stop the run: an entry lost to a run
// at the same moment leaves a file the lock does not know, which the next run finds holding the
// registry's bytes and refreshes, or keeps when the user edited it.
std::unique_ptr<ports::Turn> take_project_turn(ports::FileSystem& fs, ports::Output& output,
                                               const ports::Path& current_dir) {
  auto turn = fs.try_take_turn(current_dir);
  if (turn && !*turn) {
    output.note(kWaitingNote);
    turn = fs.take_turn(current_dir);
  }
  return turn ? std::move(*turn) : nullptr;
}

}  // namespace

cli::Result<void> run(ports::FileSystem& fs, ports::RegistryOpener& registries, ports::Output& output,
                      ports::ProcessRunner& runner, ports::Prompt& prompt, ports::Interrupts& interrupts,
                      bool interactive, const cli::AddOptions& options) {
  const std::unique_ptr<ports::Registry> registry = registries.open(classify_registry(options.registry));

  auto index_bytes = registry->index();
  if (!index_bytes) return cli::fail(cli::CliError::registry_unavailable(index_bytes.error().display()));
  auto index = registry::RegistryIndex::parse(*index_bytes);
  if (!index) return cli::fail(std::move(index).error());
  auto resolved = resolve(*index, options.components);
  if (!resolved) return cli::fail(std::move(resolved).error());
  // A registry that would place files outside their folders is refused before anything happens.
  if (auto checked = check_names(*index, *resolved); !checked) return checked;

  auto current_dir = fs.current_dir();
  if (!current_dir) return cli::fail(std::move(current_dir).error());
  // The planned files decide which styled-file packages the run needs, so everything is read
  // before the report, and a failed dry run prints nothing. A real run that cannot plan copies
  // nothing, and reports why after the report and the installation, where copying would begin.
  // One look for tessaril.json serves the plan and the format; a --no-styles run needs neither.
  FoundConfig config = options.no_styles ? FoundConfig(std::nullopt) : config::try_resolve(fs, *current_dir);
  const cli::Format format = effective_format(options.format, config);
  auto planned = files_to_copy(fs, *index, *resolved, options, *current_dir, std::move(config));
  if (!planned && options.dry_run) return cli::fail(std::move(planned).error());
  std::vector<PlannedFile> copied;
  std::optional<cli::CliError> unplanned;
  if (planned)
    copied = std::move(*planned);
  else
    unplanned = std::move(planned).error();
  const std::vector<std::string> needed = packages(*index, *resolved, copied);
  lock::Keys keys(fs, *current_dir);
  std::optional<Plan> plan;
  if (options.dry_run) {
    auto made = dry_run_plan(fs, *registry, copied, options, keys);
    if (!made) return cli::fail(std::move(made).error());
    plan = std::move(*made);
  }

  const std::string report =
      options.json ? render_json(*index, *resolved, needed, plan) : render(*index, *resolved, needed);
  if (auto written = output.write_stdout(report); !written) return written;
  if (!options.json && plan && !plan->empty()) {
    if (auto written = output.write_stdout(render_refresh_plan(*plan)); !written) return written;
  }
  if (options.dry_run) return {};

  // Two package managers at once in one folder can leave its packages inconsistent, and two
  // copy steps lose each other's lock entries: a run that does either waits for its turn.
  const bool installs = !options.styles_only && !needed.empty();
  std::unique_ptr<ports::Turn> turn;
  if (installs || !copied.empty()) turn = take_project_turn(fs, output, *current_dir);
  // Read before anything is installed: a lock the copy step could not write back without
  // losing its entries stops the run before it changes anything. A run that copies nothing
  // never writes it, so never reads it.
  lock::Lock lock;
  if (!copied.empty()) {
    auto read = lock::Lock::read_to_update(fs, *current_dir / lock::kLockFile, keys);
    if (!read) return cli::fail(std::move(read).error());
    lock = std::move(*read);
  }
  if (installs) {
    if (auto installed = ensure_packages(fs, runner, needed, *current_dir); !installed) return installed;
    // A registry folder among the packages may have been replaced by the install: the files are
    // read from the folder standing there now. The plan stays the one made from the index.
    registry->let_go();
  }
  if (options.no_styles) return {};

  if (unplanned) return cli::fail(std::move(*unplanned));
  const CopyOptions copy{options.force, interactive};
  if (auto copied_all = copy_styled_surface(fs, *registry, prompt, interrupts, copied, *resolved, keys,
                                            std::move(lock), copy);
      !copied_all)
    return copied_all;
  turn.reset();  // the lock is written: other runs may go on while the wiring is offered
  if (format != cli::Format::Tailwind) return {};
  return offer_wiring(output, prompt, fs, {interactive, options.no_wiring, options.json}, *current_dir);
}

}  // namespace commands::add
