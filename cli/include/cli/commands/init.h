#pragma once
#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/prompt.h"

namespace commands::init {

cli::Result<void> run(ports::FileSystem& fs, ports::Prompt& prompt, bool interactive, cli::InitOptions options);

}  // namespace commands::init
