// Turns at a folder for OsFs: runs in one project wait for each other through the system's
// advisory lock on the folder itself, so no lock file is ever left behind.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "cli/ports/fd.h"
#include "cli/ports/fs.h"

namespace ports {
namespace {

// Closing the descriptor lets the turn go; so does the end of the process, however it ends.
class FolderTurn final : public Turn {
 public:
  explicit FolderTurn(UniqueFd folder) : folder_(std::move(folder)) {}

 private:
  UniqueFd folder_;
};

}  // namespace

cli::IoResult<std::unique_ptr<Turn>> OsFs::take_turn(const Path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return cli::fail(cli::last_os_error());
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return cli::fail(cli::last_os_error());
  }
  return std::unique_ptr<Turn>(std::make_unique<FolderTurn>(std::move(fd)));
}

}  // namespace ports
