#pragma once
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/ports/process.h"

namespace fakes {

// Records every program it is asked to run and answers with scripted results.
class RecordingRunner final : public ports::ProcessRunner {
 public:
  struct Run {
    std::string program;
    std::vector<std::string> args;
    std::filesystem::path working_dir;
    friend bool operator==(const Run&, const Run&) = default;
  };

  // The result of the next run not yet given a result; once they are used up, runs succeed.
  void queue_result(cli::IoResult<void> result);

  const std::vector<Run>& runs() const { return runs_; }

  cli::IoResult<void> run(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& working_dir) override;

 private:
  std::deque<std::optional<cli::IoError>> results_;  // nothing: success
  std::vector<Run> runs_;
};

}  // namespace fakes
