#pragma once
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"
#include "cli/ports/registry.h"

namespace commands::list {

cli::Result<void> run(ports::FileSystem& fs, ports::Registry& embedded, ports::Output& output, bool json);

}  // namespace commands::list
