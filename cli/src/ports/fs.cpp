#include "cli/ports/fs.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "cli/ports/fd.h"
#include "cli/ports/signals.h"
#include "cli/text.h"
#include "reading.h"

namespace ports {
namespace {

using cli::fail;
using cli::IoError;
using cli::IoResult;
using cli::last_os_error;

// The error of a write whose destination changed under it: another process put something else
// under the name after it was looked at.
IoError changed_meanwhile(const Path& path) {
  return IoError::other(cli::path_text(path) + " changed while it was being written; it was left as it is");
}

IoError link_not_followed(const Path& path) {
  return IoError::other(cli::path_text(path) +
                        " leads through a link of another user in a shared sticky folder, which is not "
                        "followed");
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a write lands: a name in a folder held open, and what the name held when looked at.
struct Destination {
  Path shown;  // the path the write was given, for messages
  UniqueFd folder;
  std::string name;
  std::optional<struct stat> found;  // none: nothing there
  bool kernel_link = false;          // the name is a link only the kernel can follow
  int own_descriptor = -1;           // the kernel's link names this process's own descriptor
  // The text of a link whose target can only be a folder ("real/", ".."), from `folder`.
  std::optional<std::string> folder_target;
};

IoResult<UniqueFd> open_folder(int from, const Path& folder) {
  UniqueFd fd(::openat(from, folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(last_os_error());
  return fd;
}

// The kernel's protected_symlinks rule: in a sticky folder that others may write, only a link of
// the follower's own or of the folder's owner is followed. The tool follows links itself, so it
// keeps the rule whether or not the kernel is set to.
bool may_follow(int folder, const struct stat& link) {
  struct stat dir;
  if (::fstat(folder, &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & (S_IWGRP | S_IWOTH));
  return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

bool on_procfs(int folder) {
  struct statfs fs;
  return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The descriptor that `name` stands for in `folder`, when the folder is this process's own table
// of open files (/proc/self/fd, which /dev/fd leads to); -1 for any other, another process's
// included, or a procfs of another namespace.
int own_descriptor_named(int folder, const std::string& name) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  int fd = -1;
  if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) return -1;
  struct stat held;
  if (::fstat(folder, &held) != 0) return -1;
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat st;
    if (::stat(own, &st) == 0 && same_file(st, held)) return fd;
  }
  return -1;
}

// A name that can only be a folder.
bool names_a_folder(const std::string& name) { return name.empty() || name == "." || name == ".."; }

// The answer for a link whose target can only be a folder ("real.css/", ".."), as a write meets
// it: what is there is opened before anything is created, so a file there is "not a directory"
// and only where nothing is does the creating open answer "is a directory". Neither open can
// succeed: such a name resolves to folders alone, which no one opens for writing.
IoError link_to_a_folder_name(int folder, const std::string& target) {
  UniqueFd fd(::openat(folder, target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() && errno == ENOENT)
    fd.reset(::openat(folder, target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
  return fd.valid() ? IoError::from_errno(EISDIR) : last_os_error();
}

// Follows the links at path to the final name, which need not exist yet, and holds its folder;
// a link that can only lead to a folder ends the way.
IoResult<Destination> find_destination(const Path& path) {
  auto folder = open_folder(AT_FDCWD, path.parent_path());
  if (!folder) return fail(std::move(folder).error());
  Destination d{path, std::move(*folder), path.filename().native(), std::nullopt, false, -1, std::nullopt};
  for (int depth = 0;; ++depth) {
    struct stat st;
    if (::fstatat(d.folder.get(), d.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return d;
      return fail(last_os_error());
    }
    if (!S_ISLNK(st.st_mode)) {
      d.found = st;
      return d;
    }
    if (depth == reading::kMaxLinkDepth) return fail(IoError::from_errno(ELOOP));
    if (!may_follow(d.folder.get(), st)) return fail(link_not_followed(path));
    // The kernel's links to open files (/dev/stdout is /proc/self/fd/1) lead to the open file
    // itself, which may have no name ("pipe:[…]"), a name since removed ("… (deleted)") or one
    // hidden by a mount since: only the kernel can follow those, never their text.
    if (on_procfs(d.folder.get())) {
      if (::fstatat(d.folder.get(), d.name.c_str(), &st, 0) != 0) return fail(last_os_error());
      d.found = st;
      d.kernel_link = true;
      d.own_descriptor = own_descriptor_named(d.folder.get(), d.name);
      return d;
    }
    auto target = reading::link_text(d.folder.get(), d.name);
    if (!target) return fail(std::move(target).error());
    const Path next(*target);
    if (names_a_folder(next.filename().native())) {
      d.folder_target = std::move(*target);
      return d;
    }
    if (next.has_parent_path()) {
      auto parent = open_folder(next.is_absolute() ? AT_FDCWD : d.folder.get(), next.parent_path());
      if (!parent) return fail(std::move(parent).error());
      d.folder = std::move(*parent);
    }
    d.name = next.filename().native();
  }
}

// Whether the file opened as `opened` is still the file found, with nothing swapped in between:
// the same file with as many names, or else the file the name holds now. Opening for writing may
// give a file another identity: an overlay copies a lower file up, which gives it a new inode
// number wherever the lower one has other names. That copy keeps the kind, owner, group, mode,
// size and modification time.
bool still_the_file_found(const Destination& d, int fd, const struct stat& opened) {
  const struct stat& found = *d.found;
  if (same_file(opened, found) && opened.st_nlink == found.st_nlink) return true;
  struct stat named;
  if (::fstatat(d.folder.get(), d.name.c_str(), &named, d.kernel_link ? 0 : AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(named, opened))
    return false;
  if (same_file(opened, found)) return true;
  struct statfs fs;
  return ::fstatfs(fd, &fs) == 0 && fs.f_type == OVERLAYFS_SUPER_MAGIC && opened.st_mode == found.st_mode &&
         opened.st_uid == found.st_uid && opened.st_gid == found.st_gid && opened.st_size == found.st_size &&
         opened.st_mtim.tv_sec == found.st_mtim.tv_sec && opened.st_mtim.tv_nsec == found.st_mtim.tv_nsec;
}

// The file found at the destination, opened for writing without truncating, so that a file this
// process may not write is refused with the system's own error before anything changes. Write
// access only: a reader of its own would keep a pipe open and take its bytes. Later looks at the
// name compare with the file as opened.
IoResult<UniqueFd> open_checked(Destination& d) {
  const int follow = d.kernel_link ? 0 : O_NOFOLLOW;
  UniqueFd fd(::openat(d.folder.get(), d.name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | follow));
  if (!fd.valid()) {
    // Now a link, or gone.
    if (errno == ELOOP || errno == ENOENT) return fail(changed_meanwhile(d.shown));
    return fail(last_os_error());
  }
  struct stat opened;
  if (::fstat(fd.get(), &opened) != 0) return fail(last_os_error());
  if (!still_the_file_found(d, fd.get(), opened)) return fail(changed_meanwhile(d.shown));
  d.found = opened;
  return fd;
}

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

// A new, empty file beside the destination, created as a new file would be (0666 less the umask,
// the folder's default group and access list). It is removed again unless renamed into place,
// also when an ending signal stops the run first.
class PendingTemporary {
 public:
  explicit PendingTemporary(const Destination& d) : d_(d) {}
  ~PendingTemporary() {
    if (name_.empty()) return;
    fd_.reset();
    signals::Held held;
    ::unlinkat(d_.folder.get(), name_.c_str(), 0);
    signals::forget_temporary();
  }
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

  IoResult<void> create() {
    const std::string name = d_.name.substr(0, kMaxNameInTemporary);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
      std::string candidate = "." + name + ".tmp-" + random_suffix();
      signals::Held held;
      if (!signals::remember_temporary(d_.folder.get(), candidate))
        return fail(IoError::from_errno(ENAMETOOLONG));
      // Exclusive, so never through a link put under the name.
      const int fd = ::openat(d_.folder.get(), candidate.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0) {
        signals::forget_temporary();
        if (errno == EEXIST) continue;
        return fail(last_os_error());
      }
      fd_.reset(fd);
      name_ = std::move(candidate);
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

  // Over the file found at the destination, or where nothing was found, only as long as nothing
  // is there still. The error is the system's, or a changed destination's.
  IoResult<void> rename_into_place() {
    signals::Held held;
    const int folder = d_.folder.get();
    if (d_.found) {
      // Last look before the rename: the name must still be the very file checked. A name
      // changed after this look can only be one that the changer could change anyway: the rename
      // replaces the name in the held folder and follows nothing.
      struct stat now;
      if (::fstatat(folder, d_.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(now, *d_.found))
        return fail(changed_meanwhile(d_.shown));
      if (::renameat(folder, name_.c_str(), folder, d_.name.c_str()) != 0) return fail(last_os_error());
    } else if (::renameat2(folder, name_.c_str(), folder, d_.name.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) return fail(changed_meanwhile(d_.shown));
      return fail(last_os_error());
    }
    signals::forget_temporary();
    name_.clear();
    return {};
  }

 private:
  const Destination& d_;
  std::string name_;
  UniqueFd fd_;
};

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

// Writes the bytes to a temporary file beside the destination and renames it into place,
// closing `existing` just before: some network file systems keep an open file's old name around.
// Where the result would differ from writing in place (the folder refuses a new name, the
// replaced file's owner, group or mode cannot be kept, the name cannot be renamed over) nothing
// is changed and the answer is Replaced::no. A failure to write the bytes, and a destination
// changed meanwhile, is returned with the destination as it was.
IoResult<Replaced> replace_whole(const Destination& d, std::string_view bytes, UniqueFd& existing,
                                 const reading::Between& between) {
  PendingTemporary temporary(d);
  if (auto made = temporary.create(); !made) {
    if (out_of_resources(made.error())) return fail(std::move(made).error());
    return Replaced::no;
  }
  if (d.found && !temporary.take_identity_of(*d.found)) return Replaced::no;
  if (auto filled = temporary.fill(bytes); !filled) return fail(std::move(filled).error());
  reading::at(between, Step::Filled);
  existing.reset();
  if (auto renamed = temporary.rename_into_place(); !renamed) {
    const IoError& error = renamed.error();
    if (error.kind() != IoError::Kind::Os || out_of_resources(error)) return fail(std::move(renamed).error());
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

// Whether the regular file found at the destination already holds exactly these bytes: false
// too when it cannot be read or the name no longer leads to it. Regenerating a file usually gives
// it the bytes it has, and replacing it costs the file system far more than reading it.
bool holds_exactly(const Destination& d, std::string_view bytes) {
  const struct stat& st = *d.found;
  if (static_cast<std::uint64_t>(st.st_size) != bytes.size()) return false;
  // Without blocking, should something else have taken the name in between (a pipe, say).
  const UniqueFd reading(
      ::openat(d.folder.get(), d.name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat now;
  if (!reading.valid() || ::fstat(reading.get(), &now) != 0 || !same_file(now, st)) return false;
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

// What the system defines as writing a file, on the file checked: truncate it, then write. The
// file is opened again only when `checked` was closed, and then only if it is still that file.
IoResult<void> write_in_place(Destination& d, UniqueFd checked, std::string_view bytes,
                              const reading::Between& between) {
  reading::at(between, Step::InPlace);
  if (!checked.valid()) {
    auto reopened = open_checked(d);
    if (!reopened) return fail(std::move(reopened).error());
    checked = std::move(*reopened);
  }
  if (::ftruncate(checked.get(), 0) != 0) return fail(last_os_error());
  if (auto written = write_all(checked.get(), bytes); !written) return written;
  return checked.close();
}

// The system's own answer for a name that can only be a folder (it ends in a separator, or is
// "." or ".."): open it as a write would.
IoResult<void> write_folder_name(const Path& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.valid()) return fail(last_os_error());
  return fail(IoError::from_errno(EISDIR));
}

// Nothing at the destination: a new file, made in the held folder and never through a link.
IoResult<void> create(const Destination& d, std::string_view bytes, const reading::Between& between) {
  UniqueFd none;
  auto replaced = replace_whole(d, bytes, none, between);
  if (!replaced) return fail(std::move(replaced).error());
  if (*replaced == Replaced::yes) return {};
  UniqueFd fd(::openat(d.folder.get(), d.name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    if (errno == EEXIST) return fail(changed_meanwhile(d.shown));
    return fail(last_os_error());
  }
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  return fd.close();
}

bool is_open_for_writing(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

IoError not_open_for_writing(const Path& path) {
  return IoError::other(cli::path_text(path) + " is not open for writing");
}

// The bytes over the regular file open at `fd`, from its start, the rest cut off: the file is
// written where it is open, like any file the system writes in place. The room is made first, so
// that a full disk or the file size limit fails before anything of the old content is lost.
IoResult<void> overwrite_open_file(int fd, std::string_view bytes) {
  struct stat before;
  if (::fstat(fd, &before) != 0) return fail(last_os_error());
  const auto length = static_cast<off_t>(bytes.size());
  // Within the file's old length the kernel checks the size limit only as it writes.
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      bytes.size() > limit.rlim_cur)
    return fail(IoError::from_errno(EFBIG));
  if (length > 0 && ::fallocate(fd, 0, 0, length) != 0) {
    const int error = errno;
    // A file system that cannot reserve room is written as any other.
    if (error != EOPNOTSUPP) {
      // Some file systems keep what they reserved before running out.
      struct stat now;
      if (::fstat(fd, &now) == 0 && now.st_size != before.st_size) (void)::ftruncate(fd, before.st_size);
      return fail(IoError::from_errno(error));
    }
  }
  if (auto written = write_all_at(fd, bytes, 0); !written) return written;
  if (::ftruncate(fd, length) != 0) return fail(last_os_error());
  return {};
}

// The process's own descriptor, named /dev/stdout, /dev/fd/N or /proc/self/fd/N, is written
// through itself, as the shell's `>&N` writes it: it may be a socket, which no name opens again,
// or a file opened to append, which a new opening would not append to. `stream` is the standard
// stream open on the same file, or -1.
IoResult<void> write_own_descriptor(const Destination& d, std::string_view bytes, int stream,
                                    const reading::Between& between) {
  const int fd = d.own_descriptor;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return fail(last_os_error());
  if ((flags & O_ACCMODE) == O_RDONLY) return fail(not_open_for_writing(d.shown));
  if (!S_ISREG(d.found->st_mode) || (flags & O_APPEND)) return write_all(fd, bytes, Blocked::Wait);
  // The shell's own output file: at the stream's place, as anything else the shell sends there.
  if (stream >= 0 && is_open_for_writing(stream)) return write_all(stream, bytes);
  reading::at(between, Step::InPlace);
  return overwrite_open_file(fd, bytes);
}

// One folder; one that already exists counts as made.
IoResult<void> make_dir(const Path& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  const int error = errno;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  return fail(IoError::from_errno(error));
}

Owner owner_of(const struct stat& st) {
  return st.st_uid == ::geteuid() ? Owner::Runner : st.st_uid == 0 ? Owner::Root : Owner::Other;
}

IoError not_a_regular_file(const Path& path) {
  return IoError::other(cli::path_text(path) + " is not a regular file");
}

}  // namespace

namespace reading {

IoResult<std::string> whole(const UniqueFd& fd, const struct stat& st, const std::function<Path()>& shown) {
  if (S_ISDIR(st.st_mode)) return fail(IoError::from_errno(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(not_a_regular_file(shown()));
  if (static_cast<std::uint64_t>(st.st_size) > kReadLimit) return fail(over_read_limit(shown()));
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
    if (static_cast<std::size_t>(n) > kReadLimit - content.size()) return fail(over_read_limit(shown()));
    content.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return content;
}

IoResult<Path> current_dir() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return fail(last_os_error());
  return Path(cwd.get());
}

IoResult<Path> real_path(const Path& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return fail(last_os_error());
  return Path(resolved.get());
}

IoResult<std::string> link_text(int folder, const std::string& name) {
  std::string target(256, '\0');
  while (true) {
    const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (n < 0) return fail(last_os_error());
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace reading

IoError over_read_limit(const Path& path) {
  return IoError::other(cli::path_text(path) + " is larger than " + std::to_string(kReadLimit) + " bytes");
}

IoResult<Path> OsFs::current_dir() { return reading::current_dir(); }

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
  UniqueFd fd(::open(path.c_str(), reading::kFlags));
  if (!fd.valid()) return fail(last_os_error());
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return fail(last_os_error());
  return reading::whole(fd, st, [&] { return path; });
}

IoResult<OwnedFile> OsFs::read_owned(const Path& path) {
  // The name's own owner first, then the owner of what it leads to, before any check of kind or
  // size: another user's file says nothing, not even by failing.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return fail(last_os_error());
  if (owner_of(st) == Owner::Other) return OwnedFile{{}, Owner::Other};
  UniqueFd fd(::open(path.c_str(), reading::kFlags));
  if (!fd.valid()) return fail(last_os_error());
  if (::fstat(fd.get(), &st) != 0) return fail(last_os_error());
  const Owner owner = owner_of(st);
  if (owner == Owner::Other) return OwnedFile{{}, owner};
  auto bytes = reading::whole(fd, st, [&] { return path; });
  if (!bytes) return fail(std::move(bytes).error());
  return OwnedFile{std::move(*bytes), owner};
}

IoResult<Path> OsFs::real_path(const Path& path) { return reading::real_path(path); }

IoResult<void> OsFs::write(const Path& path, std::string_view bytes) {
  if (!readied_) {
    signals::install();
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
      struct stat open_on;
      if (::fstat(stream, &open_on) == 0)
        streams_[stream - STDOUT_FILENO] = {true, open_on.st_dev, open_on.st_ino};
    }
    readied_ = true;
  }
  if (names_a_folder(path.filename().native())) return write_folder_name(path);
  auto found = find_destination(path);
  if (!found) return fail(std::move(found).error());
  Destination& d = *found;
  if (d.folder_target) return fail(link_to_a_folder_name(d.folder.get(), *d.folder_target));
  reading::at(between_, Step::Checked);
  if (!d.found) return create(d, bytes, between_);
  if (S_ISDIR(d.found->st_mode)) return fail(IoError::from_errno(EISDIR));
  if (d.own_descriptor >= 0) return write_own_descriptor(d, bytes, standard_stream_on(*d.found), between_);
  auto opened = open_checked(d);
  if (!opened) return fail(std::move(opened).error());
  UniqueFd existing = std::move(*opened);
  const struct stat& st = *d.found;
  // Terminals, pipes and devices cannot be replaced, only written.
  if (!S_ISREG(st.st_mode)) {
    if (auto written = write_all(existing.get(), bytes); !written) return written;
    return existing.close();
  }
  // The shell's own log or output file: at the stream's place (the end, for one opened to
  // append), and never replaced, which would leave the shell writing to a deleted file.
  if (const int stream = standard_stream_on(st); stream >= 0) {
    if (is_open_for_writing(stream)) {
      existing.reset();
      return write_all(stream, bytes);
    }
    return write_in_place(d, std::move(existing), bytes, between_);
  }
  // An open file reached through the kernel's link is written as it is open, wherever its name
  // went: replacing a name is no write to that file.
  if (d.kernel_link) return write_in_place(d, std::move(existing), bytes, between_);
  // The same bytes: writing them in place would change only the times, so only the times change
  // (tools that compare modification times still see the file as written).
  if (holds_exactly(d, bytes) && ::futimens(existing.get(), nullptr) == 0) return existing.close();
  if (!has_more_than_its_content(existing.get(), st)) {
    auto replaced = replace_whole(d, bytes, existing, between_);
    if (!replaced) return fail(std::move(replaced).error());
    if (*replaced == Replaced::yes) return {};
  }
  return write_in_place(d, std::move(existing), bytes, between_);
}

IoResult<std::unique_ptr<HeldFolder>> OsFs::hold_folder(const Path& path) {
  // A name that can only be a folder is the kernel's to open; so are the folders on the way. The
  // folder's own name is followed as a write follows a file's, so that another user's link in a
  // shared sticky folder cannot hand the run a folder of its choosing.
  const Path named = path.filename().empty() && path.has_relative_path() ? path.parent_path() : path;
  for (int look = 1;; ++look) {
    if (named.empty() || names_a_folder(named.filename().native())) {
      auto root = open_folder(AT_FDCWD, named);
      if (!root) return fail(std::move(root).error());
      return reading::held_folder(std::move(*root), path, between_);
    }
    auto found = find_destination(named);
    if (!found) return fail(std::move(found).error());
    Destination& d = *found;
    if (d.folder_target) {
      auto root = open_folder(d.folder.get(), *d.folder_target);
      if (!root) return fail(std::move(root).error());
      return reading::held_folder(std::move(*root), path, between_);
    }
    if (!d.found) return fail(IoError::from_errno(ENOENT));
    if (!S_ISDIR(d.found->st_mode)) return fail(IoError::from_errno(ENOTDIR));
    const int follow = d.kernel_link ? 0 : O_NOFOLLOW;
    UniqueFd root(::openat(d.folder.get(), d.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | follow));
    struct stat st;
    if (root.valid() && ::fstat(root.get(), &st) == 0 && same_file(st, *d.found))
      return reading::held_folder(std::move(root), path, between_);
    // Turned into a link, or something else, since it was looked at.
    if (look == reading::kMaxLinkDepth) return fail(IoError::from_errno(ELOOP));
  }
}

int OsFs::standard_stream_on(const struct stat& st) const {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    const StreamFile& file = streams_[stream - STDOUT_FILENO];
    if (file.open && file.device == st.st_dev && file.inode == st.st_ino) return stream;
  }
  return -1;
}

bool OsFs::exists(const Path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace ports
