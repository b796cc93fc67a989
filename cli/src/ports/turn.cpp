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

// The turn by flock's operation: LOCK_EX waits for it, LOCK_EX | LOCK_NB gives null at once
// while another run holds it.
cli::IoResult<std::unique_ptr<Turn>> turn_at(const Path& folder, int operation) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return cli::fail(cli::last_os_error());
  while (::flock(fd.get(), operation) != 0) {
    if (errno == EWOULDBLOCK) return std::unique_ptr<Turn>();
    if (errno != EINTR) return cli::fail(cli::last_os_error());
  }
  return std::unique_ptr<Turn>(std::make_unique<FolderTurn>(std::move(fd)));
}

}  // namespace

cli::IoResult<std::unique_ptr<Turn>> OsFs::take_turn(const Path& folder) { return turn_at(folder, LOCK_EX); }

cli::IoResult<std::unique_ptr<Turn>> OsFs::try_take_turn(const Path& folder) {
  return turn_at(folder, LOCK_EX | LOCK_NB);
}

}  // namespace ports
