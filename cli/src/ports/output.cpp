#include "cli/ports/output.h"

#include <unistd.h>

#include "cli/ports/fd.h"

namespace ports {

OsStdout::OsStdout() : OsStdout(STDOUT_FILENO) {}

cli::IoResult<void> OsStdout::write_stdout(std::string_view text) { return write_all(fd_, text); }

}  // namespace ports
