#pragma once
#include <optional>
#include <string>

#include "cli/error.h"
#include "cli/format.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"

namespace commands::tokens {

// The design-token stylesheet of the built-in documents. tessaril.json is read unless both
// the format and the output file are given; without a file the text goes to standard output.
cli::Result<void> run(ports::FileSystem& fs, ports::Output& output, std::optional<cli::Format> format,
                      const std::optional<std::string>& out);

}  // namespace commands::tokens
