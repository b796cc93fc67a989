#include "cli/io_error.h"

#include <cerrno>
#include <cstring>

namespace cli {

bool IoError::is_not_found() const {
  return kind_ == Kind::NotFound || (kind_ == Kind::Os && code_ == ENOENT);
}

std::string IoError::display() const {
  if (kind_ != Kind::Os) return message_;
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code_, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(code_) + ")";
}

IoError last_os_error() { return IoError::from_errno(errno); }

}  // namespace cli
