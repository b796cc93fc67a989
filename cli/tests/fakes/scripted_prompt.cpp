/*
 * Each question is shaped with the port's own question functions, recorded, and then answered by
 * the next scripted line with a line feed added. The port's resolve and parse functions thus see
 * the same text that typed input would give.
 */
#include "fakes/scripted_prompt.h"

namespace fakes {

cli::IoResult<std::string> ScriptedPrompt::answer(std::string question) {
  questions_.push_back(std::move(question));
  // Once the script is used up, the scripted error is returned if set, else an empty string, as
  // when input has ended.
  if (next_ < answers_.size()) return answers_[next_++] + "\n";
  if (exhausted_failure_) return cli::fail(*exhausted_failure_);
  return std::string();
}

cli::IoResult<std::string> ScriptedPrompt::ask(std::string_view question, std::string_view default_answer) {
  auto line = answer(ports::ask_question(question, default_answer));
  if (!line) return cli::fail(std::move(line).error());
  // The default answer goes along so that the port's resolve_answer decides between it and the
  // line.
  return ports::resolve_answer(*line, default_answer);
}

cli::IoResult<ports::Decision> ScriptedPrompt::decide(const std::filesystem::path& edited_file) {
  auto line = answer(ports::decide_question(edited_file));
  if (!line) return cli::fail(std::move(line).error());
  return ports::parse_decision(*line);
}

cli::IoResult<bool> ScriptedPrompt::confirm(std::string_view question) {
  auto line = answer(ports::confirm_question(question));
  if (!line) return cli::fail(std::move(line).error());
  return ports::parse_confirm(*line);
}

}  // namespace fakes
