#pragma once
#include <string>
#include <utility>

#include "cli/expected.h"

namespace cli {

// An error of the outside world: an operating-system error number, displayed with the
// platform's description, or an error kind that carries its own message.
class IoError {
 public:
  enum class Kind {
    Os,           // errno-style: display is "<strerror> (os error N)"
    NotFound,     // a "not found" kind with its own message (the built-in registry)
    InvalidData,  // e.g. an answer line that is not UTF-8
    Other,        // every other kind with its own message (child exit, HTTP client)
  };

  static IoError from_errno(int code) { return IoError(Kind::Os, code, {}); }
  static IoError not_found(std::string message) { return IoError(Kind::NotFound, 0, std::move(message)); }
  static IoError invalid_data(std::string message) {
    return IoError(Kind::InvalidData, 0, std::move(message));
  }
  static IoError other(std::string message) { return IoError(Kind::Other, 0, std::move(message)); }

  Kind kind() const { return kind_; }
  // The operating-system error number, or 0 for an error with its own message.
  int os_code() const { return code_; }
  // True for a missing file or folder, whether reported by the system or by a kind.
  bool is_not_found() const;
  std::string display() const;

  friend bool operator==(const IoError&, const IoError&) = default;

 private:
  IoError(Kind kind, int code, std::string message)
      : kind_(kind), code_(code), message_(std::move(message)) {}
  Kind kind_;
  int code_;
  std::string message_;
};

template <class T>
using IoResult = Expected<T, IoError>;

// The IoError of the calling thread's current errno.
IoError last_os_error();

}  // namespace cli
