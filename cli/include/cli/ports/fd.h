#pragma once
// File descriptors for the operating-system ports: ownership and whole writes.
#include <sys/types.h>

#include <string_view>
#include <utility>

#include "cli/io_error.h"

namespace ports {

// Owns one open descriptor and closes it once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1);
  // Closes now and reports what close said: some file systems only report a failed write here.
  cli::IoResult<void> close();

 private:
  int fd_ = -1;
};

// What a write does on a descriptor that would block (a pipe or socket that is full and set not to
// wait).
enum class Blocked {
  Fail,  // with the system's EAGAIN
  Wait,  // until it takes bytes again
};

// Writes every byte, retrying short and interrupted writes; any other failure is returned.
cli::IoResult<void> write_all(int fd, std::string_view bytes, Blocked blocked = Blocked::Fail);

// As write_all, from `offset` of a file, leaving the descriptor's own place where it is.
cli::IoResult<void> write_all_at(int fd, std::string_view bytes, off_t offset);

}  // namespace ports
