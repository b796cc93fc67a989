#include "cli/ports/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "cli/ports/fd.h"
#include "cli/ports/signals.h"
#include "cli/text.h"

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
// One generator per process: seeding from the system's entropy costs far more than a name.
std::string random_suffix() {
  static std::mt19937_64 generator = [] {
    std::random_device entropy;
    return std::mt19937_64((std::uint64_t{entropy()} << 32) | entropy());
  }();
  std::uniform_int_distribution<std::size_t> pick(0, kNameAlphabet.size() - 1);
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kNameAlphabet[pick(generator)];
  return suffix;
}

// A new, empty file beside a target, created as a new file would be (0666 less the umask, the
// folder's default group and access list). It is removed again unless renamed over the target,
// also when an ending signal stops the run first.
class PendingTemporary {
 public:
  PendingTemporary() = default;
  ~PendingTemporary() {
    if (!fd_.valid() && path_.empty()) return;
    fd_.reset();
    signals::Held held;
    ::unlink(path_.c_str());
    signals::forget_temporary();
  }
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

  IoResult<void> create_beside(const Path& target) {
    const std::string name = target.filename().native().substr(0, kMaxNameInTemporary);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
      Path candidate = target.parent_path() / ("." + name + ".tmp-" + random_suffix());
      signals::Held held;
      if (!signals::remember_temporary(candidate)) return fail(IoError::from_errno(ENAMETOOLONG));
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        signals::forget_temporary();
        if (errno == EEXIST) continue;
        return fail(last_os_error());
      }
      fd_.reset(fd);
      path_ = std::move(candidate);
      return {};
    }
    return fail(IoError::from_errno(EEXIST));
  }

  // Gives the temporary file the owner, group and permission bits of the file it replaces;
  // false when the system keeps any of them from it (another user's file, a group the writer is
  // not in), as the replacement would then show.
  bool take_identity_of(const struct stat& replaced) {
    const int fd = fd_.get();
    // The owner first: changing it clears the set-user-ID and set-group-ID bits.
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) return false;
    if (::fchmod(fd, replaced.st_mode & 07777) != 0) return false;
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_uid == replaced.st_uid && now.st_gid == replaced.st_gid &&
           (now.st_mode & 07777) == (replaced.st_mode & 07777);
  }

  IoResult<void> fill(std::string_view bytes) {
    if (auto written = write_all(fd_.get(), bytes); !written) return written;
    return fd_.close();
  }

  IoResult<void> rename_over(const Path& target) {
    signals::Held held;
    if (::rename(path_.c_str(), target.c_str()) != 0) return fail(last_os_error());
    signals::forget_temporary();
    path_.clear();
    return {};
  }

 private:
  Path path_;
  UniqueFd fd_;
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

// Whether the system ran out of something. Writing in place instead could then only truncate
// the old file and fail as well, so such an error is the write's own.
bool out_of_resources(const IoError& error) {
  switch (error.os_code()) {
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case EIO: return true;
    default: return false;
  }
}

enum class Replaced { yes, no };

// Writes the bytes to a temporary file beside target and renames it over target. Where the
// result would differ from writing in place (the folder refuses a new name, the replaced file's
// owner, group or mode cannot be kept, the target cannot be renamed over) nothing is changed and
// the answer is Replaced::no. A failure to write the bytes is returned with the target as it was.
IoResult<Replaced> replace_whole(const Path& target, std::string_view bytes, const struct stat* replaced) {
  PendingTemporary temporary;
  if (auto made = temporary.create_beside(target); !made) {
    if (out_of_resources(made.error())) return fail(std::move(made).error());
    return Replaced::no;
  }
  if (replaced && !temporary.take_identity_of(*replaced)) return Replaced::no;
  if (auto filled = temporary.fill(bytes); !filled) return fail(std::move(filled).error());
  if (auto renamed = temporary.rename_over(target); !renamed) {
    if (out_of_resources(renamed.error())) return fail(std::move(renamed).error());
    return Replaced::no;
  }
  return Replaced::yes;
}

// Other names, access lists and user attributes belong to the file itself; a new file would not
// have them. Security labels are the system's and are given to a new file by the same rules.
bool has_more_than_its_content(int fd, const struct stat& st) {
  if (st.st_nlink != 1) return true;
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size <= 0) return false;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
  // The list grew in between, so it has names.
  if (listed < 0) return true;
  std::string_view rest(names.data(), static_cast<std::size_t>(listed));
  while (!rest.empty()) {
    if (!rest.starts_with("security.")) return true;
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// Whether the regular file st describes, found at path, already holds exactly these bytes: false
// too when it cannot be read or path no longer leads to it. Regenerating a file usually gives it
// the bytes it has, and replacing it costs the file system far more than reading it.
bool holds_exactly(const Path& path, const struct stat& st, std::string_view bytes) {
  if (static_cast<std::uint64_t>(st.st_size) != bytes.size()) return false;
  // Without blocking, should something else have taken the name in between (a pipe, say).
  const UniqueFd reading(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat now;
  if (!reading.valid() || ::fstat(reading.get(), &now) != 0 || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino)
    return false;
  const int fd = reading.get();
  std::array<char, 65536> chunk;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const ssize_t n =
        ::pread(fd, chunk.data(), std::min(chunk.size(), bytes.size() - offset), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (bytes.substr(offset, static_cast<std::size_t>(n)) != std::string_view(chunk.data(), n)) return false;
    offset += static_cast<std::size_t>(n);
  }
  // Grown in between: not the same file any more.
  char one;
  return ::pread(fd, &one, 1, static_cast<off_t>(offset)) == 0;
}

// What the system defines as writing a file: open it, creating or truncating, then write.
IoResult<void> write_in_place(const Path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.valid()) return fail(last_os_error());
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  return fd.close();
}

// Nothing at path, or a link to nothing: a new file at the end of the links.
IoResult<void> create(const Path& path, std::string_view bytes) {
  if (auto target = final_target(path)) {
    auto replaced = replace_whole(*target, bytes, nullptr);
    if (!replaced) return fail(std::move(replaced).error());
    if (*replaced == Replaced::yes) return {};
  }
  return write_in_place(path, bytes);
}

// The standard stream (output, then error) open on the file st describes, or -1.
int standard_stream_on(const struct stat& st) {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open_on;
    if (::fstat(stream, &open_on) == 0 && open_on.st_dev == st.st_dev && open_on.st_ino == st.st_ino)
      return stream;
  }
  return -1;
}

bool is_open_for_writing(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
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

IoError not_a_regular_file(const Path& path) {
  return IoError::other(cli::path_text(path) + " is not a regular file");
}

IoError over_read_limit(const Path& path) {
  return IoError::other(cli::path_text(path) + " is larger than " + std::to_string(kReadLimit) + " bytes");
}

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
  auto file = read_owned(path);
  if (!file) return fail(std::move(file).error());
  return std::move(file->bytes);
}

IoResult<OwnedFile> OsFs::read_owned(const Path& path) {
  // Without waiting: a pipe without a writer, or a device, must not hold up the run before the
  // check below turns it away.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return fail(last_os_error());
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return fail(last_os_error());
  if (S_ISDIR(st.st_mode)) return fail(IoError::from_errno(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(not_a_regular_file(path));
  if (static_cast<std::uint64_t>(st.st_size) > kReadLimit) return fail(over_read_limit(path));
  // The read itself may wait: some file systems (network, FUSE) honour the flag for regular
  // files too, and would fail it instead.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(last_os_error());
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 65536> chunk;
  while (true) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    if (n == 0) break;
    // A file may grow while it is read, or say it is smaller than it is (/proc, /sys).
    if (static_cast<std::size_t>(n) > kReadLimit - content.size()) return fail(over_read_limit(path));
    content.append(chunk.data(), static_cast<std::size_t>(n));
  }
  const Owner owner = st.st_uid == ::geteuid() ? Owner::Runner : st.st_uid == 0 ? Owner::Root : Owner::Other;
  return OwnedFile{std::move(content), owner};
}

IoResult<Path> OsFs::real_path(const Path& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return fail(last_os_error());
  return Path(resolved.get());
}

IoResult<void> OsFs::write(const Path& path, std::string_view bytes) {
  if (!readied_) {
    signals::install();
    readied_ = true;
  }
  // A name that ends in a separator names no file; the system's own open says why.
  if (path.filename().empty()) return write_in_place(path, bytes);
  // Opened without truncating, so that a file this process may not write is refused with the
  // system's own error before anything changes. Write access only: a reader of its own would keep
  // a pipe open and take its bytes.
  UniqueFd existing(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!existing.valid()) {
    if (errno == ENOENT) return create(path, bytes);
    return fail(last_os_error());
  }
  struct stat st;
  if (::fstat(existing.get(), &st) != 0) return fail(last_os_error());
  // Terminals, pipes and devices cannot be replaced, only written.
  if (!S_ISREG(st.st_mode)) {
    if (auto written = write_all(existing.get(), bytes); !written) return written;
    return existing.close();
  }
  // The shell's own log or output file: at the stream's place (the end, for one opened to
  // append), and never replaced, which would leave the shell writing to a deleted file.
  if (const int stream = standard_stream_on(st); stream >= 0) {
    existing.reset();
    if (is_open_for_writing(stream)) return write_all(stream, bytes);
    return write_in_place(path, bytes);
  }
  // The same bytes: writing them in place would change only the times, so only the times change
  // (tools that compare modification times still see the file as written).
  if (holds_exactly(path, st, bytes) && ::futimens(existing.get(), nullptr) == 0) return existing.close();
  const bool replaceable = !has_more_than_its_content(existing.get(), st);
  // Closed before any rename: some network file systems keep an open file's old name around.
  existing.reset();
  if (replaceable) {
    auto target = final_target(path);
    if (!target) return fail(std::move(target).error());
    auto replaced = replace_whole(*target, bytes, &st);
    if (!replaced) return fail(std::move(replaced).error());
    if (*replaced == Replaced::yes) return {};
  }
  return write_in_place(path, bytes);
}

bool OsFs::exists(const Path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace ports
