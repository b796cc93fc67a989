#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "cli/io_error.h"

namespace ports {

// Child processes: the project's package manager.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Succeeds when the program ran and exited with status 0.
  virtual cli::IoResult<void> run(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& working_dir) = 0;
};

class OsProcessRunner final : public ProcessRunner {
 public:
  // The child's standard output goes to the tool's standard error; stdin and stderr are shared.
  cli::IoResult<void> run(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& working_dir) override;
};

// "exit status: N" or "signal: N (SIGNAME)" with " (core dumped)", from a wait status.
std::string describe_wait_status(int wait_status);

}  // namespace ports
