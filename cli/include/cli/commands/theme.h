#pragma once
#include <string>

#include "cli/error.h"
#include "cli/format.h"
#include "cli/ports/fs.h"

namespace commands::theme {

// Writes the light and dark brand theme of one colour to `out`, whose folder must exist. Reads
// no configuration.
cli::Result<void> run(ports::FileSystem& fs, const std::string& brand, const std::string& out,
                      cli::Format format);

}  // namespace commands::theme
