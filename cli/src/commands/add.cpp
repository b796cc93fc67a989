#include "cli/commands/add.h"

namespace commands::add {

cli::Result<void> run(ports::FileSystem&, ports::Registry&, ports::Output&,
                      ports::ProcessRunner&, ports::Prompt&, bool,
                      const cli::AddOptions&) {
  // Not built yet.
  return cli::fail(cli::CliError::usage("the add command is not available yet"));
}

}  // namespace commands::add
