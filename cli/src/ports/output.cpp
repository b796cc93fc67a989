/*
 * Sends results to standard output and notes to standard error, one per line; a note that fails to
 * write is dropped.
 */
#include "cli/ports/output.h"

#include <unistd.h>

#include <string>

#include "cli/ports/fd.h"
#include "cli/text.h"

namespace ports {

OsStdout::OsStdout() : OsStdout(STDOUT_FILENO, STDERR_FILENO) {}

cli::IoResult<void> OsStdout::write_stdout(std::string_view text) { return write_all(fd_, text); }

void OsStdout::note(std::string_view line) {
  // The note goes through shown_on_terminal first, so text it quotes cannot act on the terminal.
  [[maybe_unused]] auto shown = write_all(error_fd_, cli::shown_on_terminal(line) + "\n");
}

}  // namespace ports
