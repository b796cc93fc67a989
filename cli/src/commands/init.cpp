#include "cli/commands/init.h"

namespace commands::init {

cli::Result<void> run(ports::FileSystem&, ports::Prompt&, bool, cli::InitOptions) {
  // Not built yet.
  return cli::fail(cli::CliError::usage("the init command is not available yet"));
}

}  // namespace commands::init
