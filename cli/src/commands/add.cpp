#include "cli/commands/add.h"

#include <memory>

#include "cli/lock.h"
#include "cli/text.h"

namespace commands::add {
namespace {

// The registry named by --registry, or nothing for the built-in one lent by the entry.
std::unique_ptr<ports::Registry> open_registry(const std::optional<std::string>& value,
                                               ports::FileSystem& fs) {
  const ports::RegistrySource source = classify_registry(value);
  if (const auto* local = std::get_if<ports::RegistrySource::Local>(&source.value))
    return std::make_unique<ports::LocalRegistry>(local->folder, fs);
  if (const auto* remote = std::get_if<ports::RegistrySource::Https>(&source.value))
    return std::make_unique<ports::HttpsRegistry>(remote->base);
  return nullptr;
}

std::string_view plan_status(lock::FileState state, bool force) {
  switch (state) {
    case lock::FileState::Absent: return "new";
    case lock::FileState::Unchanged: return "refresh";
    case lock::FileState::Modified: break;
  }
  return force ? "overwrite" : "keep";
}

// What a real run would do with each planned file. Never asks: an edited file shows "keep".
cli::Result<Plan> dry_run_plan(ports::FileSystem& fs, const registry::RegistryIndex& index,
                               const Resolved& resolved, const cli::AddOptions& options) {
  if (options.no_styles) return Plan{};
  auto current_dir = fs.current_dir();
  if (!current_dir) return cli::fail(std::move(current_dir).error());
  auto planned = planned_files(fs, index, resolved, options.format, options.path, *current_dir);
  if (!planned) return cli::fail(std::move(planned).error());
  auto lock = lock::Lock::read(fs, *current_dir / kLockFile);
  if (!lock) return cli::fail(std::move(lock).error());

  Plan plan;
  for (const PlannedFile& file : *planned) {
    auto state = lock->classify(fs, file.dest);
    if (!state) return cli::fail(std::move(state).error());
    plan.push_back({cli::path_text(file.dest), plan_status(*state, options.force)});
  }
  return plan;
}

}  // namespace

cli::Result<void> run(ports::FileSystem& fs, ports::Registry& embedded, ports::Output& output,
                      ports::ProcessRunner& runner, ports::Prompt& prompt, bool interactive,
                      const cli::AddOptions& options) {
  const std::unique_ptr<ports::Registry> named = open_registry(options.registry, fs);
  ports::Registry& registry = named ? *named : embedded;

  auto index_bytes = registry.index();
  if (!index_bytes) return cli::fail(cli::CliError::registry_unavailable(index_bytes.error().display()));
  auto index = registry::RegistryIndex::parse(*index_bytes);
  if (!index) return cli::fail(std::move(index).error());
  auto resolved = resolve(*index, options.components);
  if (!resolved) return cli::fail(std::move(resolved).error());

  // Everything the plan needs is read before the report, so a failed dry run prints nothing.
  std::optional<Plan> plan;
  if (options.dry_run) {
    auto planned = dry_run_plan(fs, *index, *resolved, options);
    if (!planned) return cli::fail(std::move(planned).error());
    plan = std::move(*planned);
  }

  const std::string report = options.json ? render_json(*index, *resolved, plan) : render(*index, *resolved);
  if (auto written = output.write_stdout(report); !written) return written;
  if (!options.json && plan && !plan->empty()) {
    if (auto written = output.write_stdout(render_refresh_plan(*plan)); !written) return written;
  }
  if (options.dry_run) return {};

  auto current_dir = fs.current_dir();
  if (!current_dir) return cli::fail(std::move(current_dir).error());
  if (!options.styles_only) {
    if (auto installed = ensure_packages(fs, runner, *index, *resolved, *current_dir); !installed)
      return installed;
  }
  if (options.no_styles) return {};

  const cli::Format format = effective_format(fs, options.format, *current_dir);
  const CopyOptions copy{options.format, options.path, options.force, interactive};
  if (auto copied = copy_styled_surface(fs, registry, prompt, *index, *resolved, *current_dir, copy); !copied)
    return copied;
  if (format != cli::Format::Tailwind) return {};
  return offer_wiring(output, prompt, fs, {interactive, options.no_wiring, options.json}, *current_dir);
}

}  // namespace commands::add
