#include "cli/commands/list.h"

namespace commands::list {

cli::Result<void> run(ports::FileSystem&, ports::Registry&, ports::Output&, bool) {
  // Not built yet.
  return cli::fail(cli::CliError::usage("the list command is not available yet"));
}

}  // namespace commands::list
