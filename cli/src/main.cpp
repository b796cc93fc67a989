// The process entry: parse, dispatch, turn the outcome into the exit status.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/app.h"
#include "cli/invariant.h"
#include "cli/parse.h"
#include "cli/text.h"

namespace {

// Arguments that are not UTF-8 cannot be represented as text; they are refused like a usage
// error, before any command runs.
cli::Result<std::vector<std::string>> utf8_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg(argv[i]);
    if (!cli::is_valid_utf8(arg)) {
      return cli::fail(cli::CliError::usage("argument is not valid UTF-8: '" + cli::utf8_lossy(arg) + "'"));
    }
    args.push_back(std::move(arg));
  }
  return args;
}

cli::Result<void> run(int argc, char** argv) {
  auto args = utf8_arguments(argc, argv);
  if (!args) return cli::fail(std::move(args).error());
  const bool interactive = ::isatty(STDIN_FILENO) == 1;
  auto command = cli::parse(*args);
  if (!command) return cli::fail(std::move(command).error());

  ports::OsFs fs;
  ports::OsStdout output;
  ports::OsPrompt prompt;
  ports::OsProcessRunner runner;
  ports::EmbeddedRegistry embedded;
  ports::OsRegistryOpener registries(fs);
  ports::OsInterrupts interrupts;
  return cli::dispatch(std::move(*command),
                       cli::Ports{fs, output, prompt, runner, embedded, registries, interrupts}, interactive);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe, or output over the file size limit (ulimit -f), must surface as a write error
  // (exit 4), not kill the process.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  auto outcome = cli::exceptions_as_invariants([&] { return run(argc, argv); });
  if (outcome) return 0;
  const cli::CliError& error = outcome.error();
  // If even this line cannot be written there is nobody left to tell; the status still says it.
  // Whatever the message quotes (an argument, a folder's name, a value of a file) stays on the
  // one line, and no escape sequence in it reaches the terminal.
  const std::string line = "tessaril: " + cli::shown_on_terminal(error.display()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return error.exit_status();
}
