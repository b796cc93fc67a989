#include "fakes/child_setup.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "fakes/temp_dir.h"

namespace fakes {

namespace {

namespace fs = std::filesystem;

// Makes a folder that others may enter, whatever the umask.
bool make_open_folder(const fs::path& folder) {
  return (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) && ::chmod(folder.c_str(), 0755) == 0;
}

// The tests' folders may lie in a TMPDIR that only its owner may enter (mode 0700, as some
// systems give every user). In a mount namespace of the process's own, an empty tmpfs open to
// everyone then covers the first closed folder on the way, and each test folder is bound at its
// own path: the way to them is open, and they keep their own owners and modes.
bool open_the_way_to_the_test_folders() {
  std::error_code error;
  const fs::path base = fs::canonical(TempDir::base(), error);
  if (error) return false;
  fs::path closed, at;
  for (const fs::path& name : base) {
    at /= name;
    struct stat s;
    if (::stat(at.c_str(), &s) != 0) return false;
    if ((s.st_mode & S_IXOTH) == 0) {
      closed = at;
      break;
    }
  }
  if (closed.empty()) return true;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(TempDir::kPrefix)) names.push_back(name);
  }
  if (error || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  // Held in the new namespace, which alone binds from its own mounts.
  const int held = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (held < 0) return false;
  bool opened = ::mount("tmpfs", closed.c_str(), "tmpfs", 0, "mode=0755") == 0;
  at = closed;
  for (const fs::path& name : base.lexically_relative(closed)) {
    if (name != ".") opened = opened && make_open_folder(at /= name);
  }
  // The folders of other tests that run at the same time are bound too; one that has gone since
  // it was listed is passed over.
  for (const std::string& name : names) {
    const std::string bound = "/proc/self/fd/" + std::to_string(held) + "/" + name;
    opened =
        opened && make_open_folder(base / name) &&
        (::mount(bound.c_str(), (base / name).c_str(), nullptr, MS_BIND, nullptr) == 0 || errno == ENOENT);
  }
  ::close(held);
  return opened;
}

}  // namespace

bool become_nobody() {
  return open_the_way_to_the_test_folders() && ::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 &&
         ::setuid(kNobody) == 0;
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
