#pragma once
#include <string_view>

#include "cli/io_error.h"

namespace ports {

// Standard output: only a command's result goes here.
class Output {
 public:
  virtual ~Output() = default;
  virtual cli::IoResult<void> write_stdout(std::string_view text) = 0;
};

class OsStdout final : public Output {
 public:
  // The tool always uses standard output; tests may point it at another descriptor.
  OsStdout();
  explicit OsStdout(int fd) : fd_(fd) {}
  // Retries short and interrupted writes; a closed pipe is an error, never a signal.
  cli::IoResult<void> write_stdout(std::string_view text) override;

 private:
  int fd_;
};

}  // namespace ports
