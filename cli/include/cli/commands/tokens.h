#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/output.h"
#include "emit/pipeline.h"
#include "json/value.h"

namespace commands::tokens {

// The design-token stylesheet of the built-in documents. tessaril.json is read unless both
// the format and the output file are given; without a file the text goes to standard output.
cli::Result<void> run(ports::FileSystem& fs, ports::Output& output, std::optional<cli::Format> format,
                      const std::optional<std::string>& out);

// The documents the tool carries, parsed, in the order the token stylesheet reads them.
emit::TokenSources builtin_sources();

// One built-in document. The tool carries only valid JSON: anything else ends the process.
json::Value parse(std::string_view text);

}  // namespace commands::tokens
