#pragma once
// What the file system port's units share about reading a file.
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "cli/io_error.h"
#include "cli/ports/fd.h"
#include "cli/ports/fs.h"

namespace ports::reading {

// The kernel's own limit on links followed while resolving one path.
inline constexpr int kMaxLinkDepth = 40;

// Opened without waiting: a pipe without a writer, or a device, must not hold up the run before
// `whole` turns it away.
inline constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The whole of a regular file opened with kFlags; `shown` names it in errors, asked only then.
cli::IoResult<std::string> whole(const UniqueFd& fd, const struct stat& st,
                                 const std::function<Path()>& shown);

// The text of the link `name` in `folder`.
cli::IoResult<std::string> link_text(int folder, const std::string& name);

// What a test runs at each Step of the file system port.
using Between = std::function<void(Step)>;

inline void at(const Between& between, Step step) {
  if (between) between(step);
}

// A HeldFolder over `root`, a folder opened with O_PATH; `given` is the path it was held by.
std::unique_ptr<HeldFolder> held_folder(UniqueFd root, Path given, Between between);

// OsFs::current_dir and OsFs::real_path.
cli::IoResult<Path> current_dir();
cli::IoResult<Path> real_path(const Path& path);

}  // namespace ports::reading
