/*
 * Renders a CLI error as text: IO errors use their own text, and an invalid colour is quoted.
 */
#include "cli/error.h"

namespace cli {

std::string CliError::display() const {
  if (const IoError* io = io_error()) return io->display();
  const std::string& text = std::get<std::string>(payload_);
  if (kind_ == Kind::InvalidColor) return "invalid colour '" + text + "'";
  return text;
}

}  // namespace cli
