#pragma once
#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"
#include "cli/ports/process.h"
#include "cli/ports/prompt.h"
#include "cli/ports/registry.h"

namespace commands::add {

cli::Result<void> run(ports::FileSystem& fs, ports::Registry& embedded, ports::Output& output,
                      ports::ProcessRunner& runner, ports::Prompt& prompt, bool interactive,
                      const cli::AddOptions& options);

}  // namespace commands::add
