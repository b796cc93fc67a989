#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/ports/prompt.h"

namespace fakes {

// Answers questions from a script and keeps the questions as the user would have seen them.
// The answer rules are the real port's.
class ScriptedPrompt final : public ports::Prompt {
 public:
  // Each answer is one line as typed, without its line feed. After the last one the input has
  // ended, which gives blank answers.
  explicit ScriptedPrompt(std::vector<std::string> answers = {}) : answers_(std::move(answers)) {}

  // Once the script is used up, reading an answer fails with the error instead.
  void fail_when_exhausted(cli::IoError error) { exhausted_failure_ = std::move(error); }

  // The questions asked, in order, each exactly as shown on standard error.
  const std::vector<std::string>& questions() const { return questions_; }

  cli::IoResult<std::string> ask(std::string_view question, std::string_view default_answer) override;
  cli::IoResult<ports::Decision> decide(const std::filesystem::path& edited_file) override;
  cli::IoResult<bool> confirm(std::string_view question) override;

 private:
  cli::IoResult<std::string> answer(std::string question);

  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  std::optional<cli::IoError> exhausted_failure_;
  std::vector<std::string> questions_;
};

}  // namespace fakes
