#pragma once
#include <string>

#include "cli/error.h"
#include "cli/lock.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"
#include "cli/ports/registry.h"
#include "cli/registry_index.h"

namespace commands::list {

// Prints the built-in registry as a table with what the lock says is installed, or with
// json the built-in registry.json unchanged.
cli::Result<void> run(ports::FileSystem& fs, ports::Registry& embedded, ports::Output& output, bool json);

// The table: a header line and one line per component in name order.
std::string render(const registry::RegistryIndex& index, const lock::Lock& lock);

}  // namespace commands::list
