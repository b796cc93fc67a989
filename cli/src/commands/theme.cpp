#include "cli/commands/theme.h"

namespace commands::theme {

cli::Result<void> run(ports::FileSystem&, const std::string&, const std::string&, cli::Format) {
  // Not built yet.
  return cli::fail(cli::CliError::usage("the theme command is not available yet"));
}

}  // namespace commands::theme
