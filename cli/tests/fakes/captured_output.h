#pragma once
#include <optional>
#include <string>

#include "cli/ports/output.h"

namespace fakes {

// Collects what a command writes to standard output, and its notes to standard error.
class CapturedOutput final : public ports::Output {
 public:
  cli::IoResult<void> write_stdout(std::string_view text) override;
  void note(std::string_view line) override;

  // Everything written so far, in order.
  const std::string& text() const { return text_; }
  // Every note so far, each with its line feed.
  const std::string& notes() const { return notes_; }
  // Every later write fails with the error and adds nothing (a closed pipe, a full disk).
  void fail_with(cli::IoError error) { failure_ = std::move(error); }

 private:
  std::string text_;
  std::string notes_;
  std::optional<cli::IoError> failure_;
};

}  // namespace fakes
