#include "cli/ports/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#include "cli/ports/fd.h"

namespace ports {
namespace {

using cli::fail;
using cli::IoError;
using cli::IoResult;
using cli::last_os_error;

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkDepth = 40;
constexpr int kTemporaryNameTries = 64;
// Room for the temporary file's prefix and suffix within the 255-byte name limit.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr std::string_view kNameAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

struct TemporaryFile {
  Path path;
  UniqueFd fd;
};

IoResult<std::string> read_link(const Path& link) {
  std::string target(256, '\0');
  while (true) {
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n < 0) return fail(last_os_error());
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// The path that a chain of symbolic links finally names; it need not exist yet.
IoResult<Path> final_target(Path path) {
  for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      return fail(last_os_error());
    }
    if (!S_ISLNK(st.st_mode)) return path;
    auto target = read_link(path);
    if (!target) return fail(std::move(target).error());
    path = Path(*target).is_absolute() ? Path(*target) : path.parent_path() / *target;
  }
  return fail(IoError::from_errno(ELOOP));
}

std::string random_suffix(std::random_device& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kNameAlphabet.size() - 1);
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kNameAlphabet[pick(random)];
  return suffix;
}

// A new, empty file beside the target, created as a new file would be (0666 less the umask).
IoResult<TemporaryFile> create_temporary_beside(const Path& target) {
  const std::string name = target.filename().native().substr(0, kMaxNameInTemporary);
  std::random_device random;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    Path candidate = target.parent_path() / ("." + name + ".tmp-" + random_suffix(random));
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TemporaryFile{std::move(candidate), UniqueFd(fd)};
    if (errno != EEXIST) return fail(last_os_error());
  }
  return fail(IoError::from_errno(EEXIST));
}

IoResult<void> fill_and_rename(TemporaryFile& temporary, const Path& target, std::string_view bytes,
                               const std::optional<struct stat>& replaced) {
  const int fd = temporary.fd.get();
  if (replaced) {
    if (::fchmod(fd, replaced->st_mode & 0777) != 0) return fail(last_os_error());
    // Keeping the owner only works for root or the owner; otherwise the file becomes the writer's.
    [[maybe_unused]] int kept = ::fchown(fd, replaced->st_uid, replaced->st_gid);
  }
  if (auto written = write_all(fd, bytes); !written) return written;
  if (auto closed = temporary.fd.close(); !closed) return closed;
  if (::rename(temporary.path.c_str(), target.c_str()) != 0) return fail(last_os_error());
  return {};
}

// Replaces the regular file at target (or creates it) so that it never holds partial content.
IoResult<void> replace_whole(const Path& target, std::string_view bytes,
                             const std::optional<struct stat>& replaced) {
  auto temporary = create_temporary_beside(target);
  if (!temporary) return fail(std::move(temporary).error());
  auto outcome = fill_and_rename(*temporary, target, bytes, replaced);
  if (!outcome) ::unlink(temporary->path.c_str());
  return outcome;
}

// Terminals, pipes and devices cannot be replaced, only written.
IoResult<void> write_in_place(const Path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return fail(last_os_error());
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  return fd.close();
}

// One folder; one that already exists counts as made.
IoResult<void> make_dir(const Path& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  const int error = errno;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  return fail(IoError::from_errno(error));
}

}  // namespace

IoResult<Path> OsFs::current_dir() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return fail(last_os_error());
  return Path(cwd.get());
}

IoResult<void> OsFs::create_dir_all(const Path& path) {
  if (path.empty()) return {};
  if (path.filename().empty() && path.has_relative_path()) return create_dir_all(path.parent_path());
  auto made = make_dir(path);
  if (made || !made.error().is_not_found()) return made;
  const Path parent = path.parent_path();
  if (parent == path) return fail(IoError::from_errno(ENOENT));
  if (auto made = create_dir_all(parent); !made) return made;
  return make_dir(path);
}

IoResult<std::string> OsFs::read(const Path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return fail(last_os_error());
  std::string content;
  struct stat st;
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode))
    content.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 65536> chunk;
  while (true) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    if (n == 0) return content;
    content.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

IoResult<void> OsFs::write(const Path& path, std::string_view bytes) {
  // A name that ends in a separator has no file name to put a temporary file beside; the
  // system's own open says why it cannot be written.
  if (path.filename().empty()) return write_in_place(path, bytes);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail(last_os_error());
    // Nothing there (or a link to nothing): a new file at the end of the links.
    auto target = final_target(path);
    if (!target) return fail(std::move(target).error());
    return replace_whole(*target, bytes, std::nullopt);
  }
  // A folder fails here with the system's own error.
  if (!S_ISREG(st.st_mode)) return write_in_place(path, bytes);
  auto target = final_target(path);
  if (!target) return fail(std::move(target).error());
  return replace_whole(*target, bytes, st);
}

bool OsFs::exists(const Path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace ports
