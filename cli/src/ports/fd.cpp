#include "cli/ports/fd.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace ports {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

cli::IoResult<void> UniqueFd::close() {
  const int fd = std::exchange(fd_, -1);
  // Linux releases the descriptor even when close fails, so it is never retried.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return cli::fail(cli::last_os_error());
  return {};
}

cli::IoResult<void> write_all(int fd, std::string_view bytes, Blocked blocked) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && blocked == Blocked::Wait) {
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return cli::fail(cli::last_os_error());
    }
    if (n == 0) return cli::fail(cli::IoError::other("failed to write whole buffer"));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace ports
