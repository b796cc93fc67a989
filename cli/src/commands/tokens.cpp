#include "cli/commands/tokens.h"

namespace commands::tokens {

cli::Result<void> run(ports::FileSystem&, ports::Output&, std::optional<cli::Format>,
                      const std::optional<std::string>&) {
  // Not built yet.
  return cli::fail(cli::CliError::usage("the tokens command is not available yet"));
}

}  // namespace commands::tokens
