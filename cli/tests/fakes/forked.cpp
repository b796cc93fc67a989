/*
 * Runs a function in a forked child with its stdout and stderr piped back, drains both pipes, then
 * reaps the child. outcome_of turns the wait status into one number.
 */
#include "fakes/forked.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace fakes {
namespace {

// Both pipes are drained together, so a child that fills one cannot block while the other is read.
void read_both(int out_fd, int err_fd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds = {{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ForkedRun run_forked(const std::function<int()>& body) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    // The status is 125 when the body throws.
    int status = 125;
    try {
      status = body();
    } catch (...) {
      // Never let the copy of the test process go on running tests.
    }
    ::_exit(status);
  }
  ::close(out[1]);
  ::close(err[1]);
  ForkedRun run;
  read_both(out[0], err[0], run.out, run.err);
  ::close(out[0]);
  ::close(err[0]);
  // The child is reaped only after both pipes close, and waitpid is retried on EINTR.
  while (::waitpid(child, &run.wait_status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

int outcome_of(const ForkedRun& run) {
  if (WIFEXITED(run.wait_status)) return WEXITSTATUS(run.wait_status);
  if (WIFSIGNALED(run.wait_status)) return -WTERMSIG(run.wait_status);
  // Neither exited nor killed by a signal.
  return -1000;
}

}  // namespace fakes
