/*
 * Appends writes and notes to strings; once fail_with is set, writes return that error instead.
 */
#include "fakes/captured_output.h"

namespace fakes {

cli::IoResult<void> CapturedOutput::write_stdout(std::string_view text) {
  if (failure_) return cli::fail(*failure_);
  text_.append(text);
  return {};
}

void CapturedOutput::note(std::string_view line) {
  notes_.append(line);
  notes_ += '\n';
}

}  // namespace fakes
