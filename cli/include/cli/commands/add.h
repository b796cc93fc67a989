#pragma once
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"
#include "cli/ports/process.h"
#include "cli/ports/prompt.h"
#include "cli/ports/registry.h"

namespace commands::add {

// The registry a run reads, from its --registry value: none is the built-in one, an http:// or
// https:// URL a remote one, a release version ("0.1.0", "v0.1.0") the release's remote base,
// anything else a local folder.
ports::RegistrySource classify_registry(const std::optional<std::string>& registry);

cli::Result<void> run(ports::FileSystem& fs, ports::Registry& embedded, ports::Output& output,
                      ports::ProcessRunner& runner, ports::Prompt& prompt, bool interactive,
                      const cli::AddOptions& options);

}  // namespace commands::add
