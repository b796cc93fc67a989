#pragma once
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"

namespace commands::tokens {

cli::Result<void> run(ports::FileSystem& fs, ports::Output& output, std::optional<cli::Format> format,
                      const std::optional<std::string>& out);

}  // namespace commands::tokens
