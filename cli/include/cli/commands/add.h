#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/config.h"
#include "cli/error.h"
#include "cli/lock.h"
#include "cli/ports/fs.h"
#include "cli/ports/interrupts.h"
#include "cli/ports/output.h"
#include "cli/ports/process.h"
#include "cli/ports/prompt.h"
#include "cli/ports/registry.h"
#include "cli/registry_index.h"

namespace commands::add {

// The registry a run reads, from its --registry value: none is the built-in one, an http:// or
// https:// URL a remote one, a release version ("0.1.0", "v0.1.0") the release's remote base,
// anything else a local folder.
ports::RegistrySource classify_registry(const std::optional<std::string>& registry);

// The whole command: report first, then packages, copied files and the Tailwind wiring offer.
// The registry is the one `registries` opens for the --registry value. Runs in one project take
// turns from reading tessaril.lock to writing it, the install included; a run that must wait
// says so. Interrupts wait while files are copied.
cli::Result<void> run(ports::FileSystem& fs, ports::RegistryOpener& registries, ports::Output& output,
                      ports::ProcessRunner& runner, ports::Prompt& prompt, ports::Interrupts& interrupts,
                      bool interactive, const cli::AddOptions& options);

// --- Resolution and report ---

// Component names, each once, in byte order; every one is a key of the index.
using Resolved = std::vector<std::string>;

// The requested names and everything they depend on. A name the index lacks, requested or
// depended on, is CliError::UnknownComponent.
cli::Result<Resolved> resolve(const registry::RegistryIndex& index,
                              const std::vector<std::string>& requested);

// Every component, stylesheet (of every format), React-file and contract name of the resolved
// components must be a plain file name: each becomes a path component of a file read and written.
// Every package name they list must be one the package manager cannot take for an option, no
// version may hold control characters, and no two files of the run may share a destination.
// The first that fails is CliError::RegistryUnavailable, its unprintable characters escaped.
cli::Result<void> check_names(const registry::RegistryIndex& index, const Resolved& resolved);

// One row of the dry-run refresh plan.
struct PlanEntry {
  std::string path;         // the destination as text
  std::string_view status;  // "new", "refresh", "overwrite" or "keep"
  friend bool operator==(const PlanEntry&, const PlanEntry&) = default;
};
using Plan = std::vector<PlanEntry>;

// The reports take the package set of packages().
std::string render(const registry::RegistryIndex& index, const Resolved& resolved,
                   const std::vector<std::string>& packages);
// Without a plan the document has no "files" key.
std::string render_json(const registry::RegistryIndex& index, const Resolved& resolved,
                        const std::vector<std::string>& packages, const std::optional<Plan>& plan);
// "[]", or the items one per line with the closing bracket indented by two blanks.
std::string json_array(const std::vector<std::string>& items);
std::string render_refresh_plan(const Plan& plan);

// One registry file and where it goes.
struct PlannedFile {
  std::string component;
  std::string file;  // the name in the registry
  ports::Path dest;
  friend bool operator==(const PlannedFile&, const PlannedFile&) = default;
};

// --- Packages ---

// The npm packages a run needs, each once, in byte order: the dependsOn.packages of every
// resolved component, and the styles.packages of every one with a file among `planned` (what
// its copied files import).
std::vector<std::string> packages(const registry::RegistryIndex& index, const Resolved& resolved,
                                  const std::vector<PlannedFile>& planned);

// Installs the packages with the project's package manager; nothing runs when there are none.
cli::Result<void> ensure_packages(ports::FileSystem& fs, ports::ProcessRunner& runner,
                                  const std::vector<std::string>& packages, const ports::Path& current_dir);

// --- Copied files ---

// The nearest tessaril.json as config::try_resolve finds it from the current folder: a run looks
// for it once, and both the plan and the format follow it.
using FoundConfig = cli::Result<std::optional<config::Config>>;

// --format, else styles.format of tessaril.json, else css. Never fails: a configuration that
// cannot be read counts as absent here, and the copy step reports it.
cli::Format effective_format(const std::optional<cli::Format>& format, const FoundConfig& config);

// All stylesheets first, then each component's React files and contract, which goes to
// "<component>.<contract>" so that components' contracts stay apart. Nothing without a
// tessaril.json or with styles disabled; one that cannot be read is its error. Names that are
// not plain file names are refused.
cli::Result<std::vector<PlannedFile>> planned_files(ports::FileSystem& fs,
                                                    const registry::RegistryIndex& index,
                                                    const Resolved& resolved,
                                                    const std::optional<cli::Format>& format,
                                                    const std::optional<std::string>& path,
                                                    const ports::Path& current_dir, FoundConfig config);

struct CopyOptions {
  bool force = false;
  bool interactive = false;
};

// Copies the planned files (of planned_files), keeping files the user edited unless forced or
// agreed on a terminal, and writes `lock` (as read from tessaril.lock in the project folder of
// `keys`) back with them and the resolved components. Nothing planned leaves the lock alone.
// Interrupts are held meanwhile: a failure, or an interrupt noted by the end of a file, ends
// the copying, and the lock is written with the files copied so far before the error returns
// or the interrupt ends the process.
cli::Result<void> copy_styled_surface(ports::FileSystem& fs, ports::Registry& registry, ports::Prompt& prompt,
                                      ports::Interrupts& interrupts, const std::vector<PlannedFile>& planned,
                                      const Resolved& resolved, lock::Keys& keys, lock::Lock lock,
                                      const CopyOptions& options);

// --- Tailwind wiring offer ---

// The hint printed whenever the wiring is not applied.
std::string wiring_snippet_message();

struct WiringOptions {
  bool interactive = false;
  bool no_wiring = false;
  bool json = false;
};

// Patches the first entry stylesheet that exists after asking on a terminal, or prints the hint.
cli::Result<void> offer_wiring(ports::Output& output, ports::Prompt& prompt, ports::FileSystem& fs,
                               const WiringOptions& options, const ports::Path& current_dir);

}  // namespace commands::add
