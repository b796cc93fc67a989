#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/io_error.h"

namespace ports {

enum class Decision { Overwrite, Keep };

// Questions on standard error, answers as lines from standard input. Callers ask only when
// standard input is a terminal; the port does not test that.
class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual cli::IoResult<std::string> ask(std::string_view question, std::string_view default_answer) = 0;
  virtual cli::IoResult<Decision> decide(const std::filesystem::path& edited_file) = 0;
  virtual cli::IoResult<bool> confirm(std::string_view question) = 0;
};

// The answer rules, free of input and output. Each takes the line as read, line feed included.
std::string resolve_answer(std::string_view answer, std::string_view default_answer);
Decision parse_decision(std::string_view answer);
bool parse_confirm(std::string_view answer);
// Removes every Unicode White_Space character from both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);

// The questions exactly as shown: the answer is typed on the same line.
std::string ask_question(std::string_view question, std::string_view default_answer);
std::string decide_question(const std::filesystem::path& edited_file);
std::string confirm_question(std::string_view question);

// One per run: bytes read past an answer's line feed wait in the buffer for the next question.
class OsPrompt final : public Prompt {
 public:
  // The tool always uses standard input and standard error; tests may use other descriptors.
  OsPrompt();
  OsPrompt(int input_fd, int error_fd) : input_fd_(input_fd), error_fd_(error_fd) {}

  cli::IoResult<std::string> ask(std::string_view question, std::string_view default_answer) override;
  cli::IoResult<Decision> decide(const std::filesystem::path& edited_file) override;
  cli::IoResult<bool> confirm(std::string_view question) override;

 private:
  // Shows the question, then reads one answer line (line feed kept; end of input gives "").
  cli::IoResult<std::string> ask_line(std::string_view question);
  cli::IoResult<std::string> read_line();

  int input_fd_;
  int error_fd_;
  std::string pending_;
};

}  // namespace ports
