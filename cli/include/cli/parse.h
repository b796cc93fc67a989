#pragma once
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/error.h"

namespace cli {

// The arguments after the program name, as UTF-8 texts, into one Command. The only error is
// CliError::Usage with its complete message.
Result<Command> parse(const std::vector<std::string>& args);

}  // namespace cli
