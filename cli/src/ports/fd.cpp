/*
 * Owns file descriptors and writes whole buffers to them. UniqueFd closes what it holds when it is
 * reset or closed. write_all and write_all_at share one retry loop and differ only in how each
 * piece is written: at the descriptor's position, or at a fixed offset plus the bytes already
 * done.
 */
#include "cli/ports/fd.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace ports {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

cli::IoResult<void> UniqueFd::close() {
  // Emptied before closing, so a failed close still leaves nothing to close again. EINTR counts as
  // success.
  const int fd = std::exchange(fd_, -1);
  // Linux releases the descriptor even when close fails, so it is never retried.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return cli::fail(cli::last_os_error());
  return {};
}

namespace {

// Every byte through `write(data, size, written so far)`, which answers as write(2) does.
template <class Write>
cli::IoResult<void> write_every_byte(int fd, std::string_view bytes, Blocked blocked, Write write) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(bytes.data() + done, bytes.size() - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // With Blocked::Fail, EAGAIN ends as an error instead of waiting.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && blocked == Blocked::Wait) {
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return cli::fail(cli::last_os_error());
    }
    // A write of zero bytes would repeat forever, so it ends the loop as an error.
    if (n == 0) return cli::fail(cli::IoError::other("failed to write whole buffer"));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

cli::IoResult<void> write_all(int fd, std::string_view bytes, Blocked blocked) {
  return write_every_byte(fd, bytes, blocked, [fd](const char* data, std::size_t size, std::size_t) {
    return ::write(fd, data, size);
  });
}

cli::IoResult<void> write_all_at(int fd, std::string_view bytes, off_t offset) {
  return write_every_byte(fd, bytes, Blocked::Fail,
                          [fd, offset](const char* data, std::size_t size, std::size_t done) {
                            // For example, with offset 0 and 4096 bytes already written, the next
                            // pwrite starts at 4096.
                            return ::pwrite(fd, data, size, offset + static_cast<off_t>(done));
                          });
}

}  // namespace ports
