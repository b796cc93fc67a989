/*
 * Records each run and answers it with the oldest queued result, first in first out; with nothing
 * queued, a run succeeds.
 */
#include "fakes/recording_runner.h"

namespace fakes {

void RecordingRunner::queue_result(cli::IoResult<void> result) {
  // A success is queued as nullopt and a failure as its error.
  results_.push_back(result ? std::nullopt : std::optional<cli::IoError>(std::move(result).error()));
}

cli::IoResult<void> RecordingRunner::run(const std::string& program, const std::vector<std::string>& args,
                                         const std::filesystem::path& working_dir) {
  // Recorded before the result is taken, so failing runs appear in runs() too.
  runs_.push_back({program, args, working_dir});
  if (results_.empty()) return {};
  std::optional<cli::IoError> failure = std::move(results_.front());
  results_.pop_front();
  if (failure) return cli::fail(std::move(*failure));
  return {};
}

}  // namespace fakes
