#pragma once
#include <string_view>

#include "cli/io_error.h"

namespace ports {

// Standard output: only a command's result goes here. A word to the user on the way goes to
// standard error.
class Output {
 public:
  virtual ~Output() = default;
  virtual cli::IoResult<void> write_stdout(std::string_view text) = 0;
  // One line on standard error, shown as every message is; the line feed is added. A note that
  // cannot be shown is lost: the run goes on without it.
  virtual void note(std::string_view line) = 0;
};

class OsStdout final : public Output {
 public:
  // The tool always uses standard output and error; tests may point it at other descriptors.
  OsStdout();
  OsStdout(int fd, int error_fd) : fd_(fd), error_fd_(error_fd) {}
  // Retries short and interrupted writes; a closed pipe is an error, never a signal.
  cli::IoResult<void> write_stdout(std::string_view text) override;
  void note(std::string_view line) override;

 private:
  int fd_;
  int error_fd_;
};

}  // namespace ports
