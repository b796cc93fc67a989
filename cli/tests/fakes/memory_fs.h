#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/ports/fs.h"

namespace fakes {

// Files and folders in memory under a current folder. Relative paths are taken from it, as the
// real port does; errors are the ones the system gives for the same situation.
class MemoryFs final : public ports::FileSystem {
 public:
  struct Write {
    ports::Path path;  // absolute
    std::string bytes;
    friend bool operator==(const Write&, const Write&) = default;
  };

  // The current folder and its parents exist from the start.
  explicit MemoryFs(ports::Path current_dir = "/project");

  // Setting up; missing parent folders are created.
  void add_file(const ports::Path& path, std::string bytes);
  void add_dir(const ports::Path& path);
  // Every later read or write of that path fails with the error and changes nothing.
  void fail_read(const ports::Path& path, cli::IoError error);
  void fail_write(const ports::Path& path, cli::IoError error);
  // Files belong to the user running the tool unless given to another owner.
  void set_owner(const ports::Path& path, ports::Owner owner);
  // Every later take_turn fails with the error.
  void fail_turn(cli::IoError error) { turn_failure_ = std::move(error); }
  // Runs once the next turn is taken, before take_turn returns: what another run did while
  // this one waited for its turn. Until then that run holds it: try_take_turn gives none.
  void on_next_turn(std::function<void(MemoryFs&)> other_run) { other_run_ = std::move(other_run); }

  // Looking at the outcome.
  std::optional<std::string> file(const ports::Path& path) const;
  bool is_dir(const ports::Path& path) const;
  // The successful writes, in order.
  const std::vector<Write>& writes() const { return writes_; }
  // The folders of the turns taken, in order, and whether one is held now.
  const std::vector<ports::Path>& turns() const { return turns_; }
  bool holding_turn() const { return *holding_turn_; }

  cli::IoResult<ports::Path> current_dir() override;
  cli::IoResult<void> create_dir_all(const ports::Path& path) override;
  cli::IoResult<std::string> read(const ports::Path& path) override;
  cli::IoResult<ports::OwnedFile> read_owned(const ports::Path& path) override;
  // Without links: reads below the folder by its path.
  cli::IoResult<std::unique_ptr<ports::HeldFolder>> hold_folder(const ports::Path& path) override;
  // Without links, the absolute path of what exists.
  cli::IoResult<ports::Path> real_path(const ports::Path& path) override;
  cli::IoResult<void> write(const ports::Path& path, std::string_view bytes) override;
  bool exists(const ports::Path& path) override;
  cli::IoResult<std::unique_ptr<ports::Turn>> take_turn(const ports::Path& folder) override;
  cli::IoResult<std::unique_ptr<ports::Turn>> try_take_turn(const ports::Path& folder) override;

 private:
  ports::Path absolute(const ports::Path& path) const;
  // A name that ends in a separator can only be a folder.
  bool ends_in_separator(const ports::Path& path) const;
  // The error met on the way to the last part of a full path: a file where a folder belongs
  // (not a directory) or a missing folder (not found).
  std::optional<cli::IoError> walk_error(const ports::Path& full) const;
  // The same for the parts before each ".." of a path as given: as for the system, ".." leads
  // back only from a folder that exists, so "new/.." is not found while "new" is missing.
  std::optional<cli::IoError> climb_error(const ports::Path& path) const;
  // Each folder that a ".." of the path as given leads back from, as create_dir_all makes it.
  std::vector<ports::Path> climbed_from(const ports::Path& path) const;

  ports::Path current_;
  std::map<ports::Path, std::string> files_;
  std::set<ports::Path> dirs_;
  std::map<ports::Path, cli::IoError> read_failures_;
  std::map<ports::Path, cli::IoError> write_failures_;
  std::map<ports::Path, ports::Owner> owners_;
  std::vector<Write> writes_;
  std::optional<cli::IoError> turn_failure_;
  std::function<void(MemoryFs&)> other_run_;
  std::vector<ports::Path> turns_;
  // Shared with the turn, which may outlive its file system.
  std::shared_ptr<bool> holding_turn_ = std::make_shared<bool>(false);
};

}  // namespace fakes
