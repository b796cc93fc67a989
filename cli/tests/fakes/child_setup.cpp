#include "fakes/child_setup.h"

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

namespace fakes {

bool become_nobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0;
}

bool stdin_from_null() {
  const int none = ::open("/dev/null", O_RDONLY);
  if (none < 0) return false;
  const bool set = ::dup2(none, STDIN_FILENO) >= 0;
  if (none != STDIN_FILENO) ::close(none);
  return set;
}

namespace {

bool signal_on(const std::filesystem::path& folder, int signal, long events) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  return fd >= 0 && ::fcntl(fd, F_SETSIG, signal) == 0 && ::fcntl(fd, F_NOTIFY, events) == 0;
}

}  // namespace

bool signal_on_new_file(const std::filesystem::path& folder, int signal) {
  return signal_on(folder, signal, DN_CREATE);
}

bool signal_on_change(const std::filesystem::path& folder, int signal) {
  return signal_on(folder, signal, DN_MODIFY);
}

}  // namespace fakes
