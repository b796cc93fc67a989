/*
 * Keeps a file tree as two collections of absolute, normalised paths: files with their bytes, and
 * folders. It answers the file system port from them with the errno the system gives in the same
 * situation. Every call first turns its path absolute and then checks in a fixed order: the
 * scripted failure, then the folders before each "..", then the walk to the parent, then the
 * target itself. Tests script failures, owners and another run's turn beforehand, and read back
 * files, writes and turns afterwards. The turn flag lives behind a shared_ptr, so a MemoryTurn can
 * clear it even after its MemoryFs is gone.
 */
#include "fakes/memory_fs.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace fakes {
namespace {

// Sets the shared flag for as long as it lives; take_turn refuses while the flag is set, and the
// destructor clears it.
class MemoryTurn final : public ports::Turn {
 public:
  explicit MemoryTurn(std::shared_ptr<bool> holding) : holding_(std::move(holding)) { *holding_ = true; }
  ~MemoryTurn() override { *holding_ = false; }

 private:
  std::shared_ptr<bool> holding_;
};

// Joins each name to the held folder's absolute path and goes through MemoryFs::read, so scripted
// failures and every read rule apply; it keeps a reference, so the MemoryFs must outlive it.
class MemoryHeldFolder final : public ports::HeldFolder {
 public:
  MemoryHeldFolder(MemoryFs& fs, ports::Path folder) : fs_(fs), folder_(std::move(folder)) {}
  cli::IoResult<std::string> read(std::string_view name) override { return fs_.read(folder_ / name); }

 private:
  MemoryFs& fs_;
  ports::Path folder_;
};

}  // namespace

using cli::fail;
using cli::IoError;
using cli::IoResult;

// add_dir registers the current folder and every parent up to the root, so relative paths resolve
// from the start.
MemoryFs::MemoryFs(ports::Path current_dir) : current_(absolute(current_dir)) { add_dir(current_); }

// Relative paths are joined to the current folder and "." and ".." are folded lexically, without
// looking at what exists; the empty filename a trailing separator leaves is dropped, so "styles/"
// and "styles" key the same entry, while "/" keeps its own.
ports::Path MemoryFs::absolute(const ports::Path& path) const {
  ports::Path full = (path.is_absolute() ? path : current_ / path).lexically_normal();
  if (full.filename().empty() && full.has_relative_path()) full = full.parent_path();
  return full;
}

// Same normalisation as absolute, but reports the empty last part that absolute drops: "styles/"
// gives true, "styles" false, and "a/.." also gives true because it normalises to the current
// folder with a trailing separator.
bool MemoryFs::ends_in_separator(const ports::Path& path) const {
  const ports::Path full = (path.is_absolute() ? path : current_ / path).lexically_normal();
  return full.filename().empty() && full.has_relative_path();
}

// Parents are registered first so that later walks find every folder; an existing file's bytes are
// replaced, and nothing goes into writes_.
void MemoryFs::add_file(const ports::Path& path, std::string bytes) {
  const ports::Path full = absolute(path);
  add_dir(full.parent_path());
  files_[full] = std::move(bytes);
}

// Climbs from the path itself to the root, inserting each level; the loop ends when parent_path
// returns the path unchanged, which is the case at "/".
void MemoryFs::add_dir(const ports::Path& path) {
  for (ports::Path p = absolute(path);; p = p.parent_path()) {
    dirs_.insert(p);
    if (p == p.parent_path()) break;
  }
}

// insert_or_assign lets a later call for the same path replace the earlier error.
void MemoryFs::fail_read(const ports::Path& path, IoError error) {
  read_failures_.insert_or_assign(absolute(path), std::move(error));
}

void MemoryFs::fail_write(const ports::Path& path, IoError error) {
  write_failures_.insert_or_assign(absolute(path), std::move(error));
}

void MemoryFs::set_owner(const ports::Path& path, ports::Owner owner) {
  owners_.insert_or_assign(absolute(path), owner);
}

// Looks only at stored bytes: no scripted failure applies and nothing is recorded.
std::optional<std::string> MemoryFs::file(const ports::Path& path) const {
  auto found = files_.find(absolute(path));
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

bool MemoryFs::is_dir(const ports::Path& path) const { return dirs_.contains(absolute(path)); }

IoResult<ports::Path> MemoryFs::current_dir() { return current_; }

// Each folder that a ".." climbs back from is made first, because ".." leads back only from a
// folder that exists; a file on the way to it gives ENOTDIR. The full path is then walked: a file
// at its last part gives EEXIST, a file before it ENOTDIR, and an existing folder is fine.
IoResult<void> MemoryFs::create_dir_all(const ports::Path& path) {
  const ports::Path full = absolute(path);
  for (const ports::Path& from : climbed_from(path)) {
    ports::Path prefix;
    for (const ports::Path& part : from) {
      prefix /= part;
      if (files_.contains(prefix)) return fail(IoError::from_errno(ENOTDIR));
    }
    add_dir(from);
  }
  ports::Path prefix;
  for (const ports::Path& part : full) {
    prefix /= part;
    if (files_.contains(prefix)) return fail(IoError::from_errno(prefix == full ? EEXIST : ENOTDIR));
  }
  add_dir(full);
  return {};
}

// Walks the path as given, starting from the current folder, or from nothing for an absolute path,
// and records the place reached just before each "..". For example, "new/../a" from /project gives
// {"/project/new"}.
std::vector<ports::Path> MemoryFs::climbed_from(const ports::Path& path) const {
  std::vector<ports::Path> folders;
  ports::Path at = path.is_absolute() ? ports::Path() : current_;
  for (const ports::Path& part : path) {
    if (part == "..") folders.push_back(absolute(at));
    at /= part;
  }
  return folders;
}

std::optional<IoError> MemoryFs::climb_error(const ports::Path& path) const {
  for (const ports::Path& from : climbed_from(path)) {
    // walk_error checks only the parents of its argument, so appending "x" makes it check the
    // climbed folder itself as well.
    if (auto error = walk_error(from / "x")) return error;
  }
  return std::nullopt;
}

// For each prefix of the parent, a file is tested before a missing folder, so "tessaril.json/a/b"
// gives ENOTDIR, not ENOENT; the last part itself is never checked here.
std::optional<IoError> MemoryFs::walk_error(const ports::Path& full) const {
  ports::Path prefix;
  for (const ports::Path& part : full.parent_path()) {
    prefix /= part;
    if (files_.contains(prefix)) return IoError::from_errno(ENOTDIR);
    if (!dirs_.contains(prefix)) return IoError::from_errno(ENOENT);
  }
  return std::nullopt;
}

// The order of checks decides which error wins when several apply; the situation tests compare
// each outcome with the real port's.
IoResult<std::string> MemoryFs::read(const ports::Path& path) {
  const ports::Path full = absolute(path);
  if (auto failure = read_failures_.find(full); failure != read_failures_.end()) return fail(failure->second);
  if (auto error = climb_error(path)) return fail(*error);
  if (auto error = walk_error(full)) return fail(*error);
  if (dirs_.contains(full)) return fail(IoError::from_errno(EISDIR));
  auto found = files_.find(full);
  if (found == files_.end()) return fail(IoError::from_errno(ENOENT));
  // Reached only for an existing file, since a folder returned EISDIR above: "tessaril.json/"
  // gives ENOTDIR.
  if (ends_in_separator(path)) return fail(IoError::from_errno(ENOTDIR));
  // The limit error names the path as given, not the absolute one.
  if (found->second.size() > ports::kReadLimit) return fail(ports::over_read_limit(path));
  return found->second;
}

// The owner defaults to Runner. For Other, anything the path reaches gives empty bytes with that
// owner, and no read failure or size limit applies. Paths that reach nothing fall through to read,
// which gives its usual errors.
IoResult<ports::OwnedFile> MemoryFs::read_owned(const ports::Path& path) {
  const ports::Path full = absolute(path);
  const auto owned = owners_.find(full);
  const ports::Owner owner = owned == owners_.end() ? ports::Owner::Runner : owned->second;
  // Another user's file is not read, whatever it is.
  if (owner == ports::Owner::Other && !climb_error(path) && !walk_error(full) &&
      (dirs_.contains(full) || files_.contains(full)))
    return ports::OwnedFile{{}, owner};
  auto bytes = read(path);
  if (!bytes) return fail(std::move(bytes).error());
  return ports::OwnedFile{std::move(*bytes), owner};
}

// Unlike read, no ".." climb check is made; a file gives ENOTDIR and a missing folder ENOENT.
IoResult<std::unique_ptr<ports::HeldFolder>> MemoryFs::hold_folder(const ports::Path& path) {
  const ports::Path full = absolute(path);
  if (auto error = walk_error(full)) return fail(*error);
  if (files_.contains(full)) return fail(IoError::from_errno(ENOTDIR));
  if (!dirs_.contains(full)) return fail(IoError::from_errno(ENOENT));
  return std::unique_ptr<ports::HeldFolder>(std::make_unique<MemoryHeldFolder>(*this, full));
}

// Without links, the normalised absolute path is the answer; a folder is returned even with a
// trailing separator, while a file named with one gives ENOTDIR.
IoResult<ports::Path> MemoryFs::real_path(const ports::Path& path) {
  const ports::Path full = absolute(path);
  if (auto error = climb_error(path)) return fail(*error);
  if (auto error = walk_error(full)) return fail(*error);
  if (dirs_.contains(full)) return full;
  if (!files_.contains(full)) return fail(IoError::from_errno(ENOENT));
  if (ends_in_separator(path)) return fail(IoError::from_errno(ENOTDIR));
  return full;
}

// Nothing changes on any failure; a successful write replaces the bytes and is appended to
// writes_.
IoResult<void> MemoryFs::write(const ports::Path& path, std::string_view bytes) {
  const ports::Path full = absolute(path);
  if (auto failure = write_failures_.find(full); failure != write_failures_.end())
    return fail(failure->second);
  if (auto error = climb_error(path)) return fail(*error);
  if (auto error = walk_error(full)) return fail(*error);
  // Creating a file under a name that ends in a separator fails as for a folder.
  if (dirs_.contains(full) || ends_in_separator(path)) return fail(IoError::from_errno(EISDIR));
  files_[full] = std::string(bytes);
  writes_.push_back({full, std::string(bytes)});
  return {};
}

// Any error on the way gives false rather than an error; a file named with a trailing separator
// does not exist.
bool MemoryFs::exists(const ports::Path& path) {
  const ports::Path full = absolute(path);
  if (climb_error(path) || walk_error(full)) return false;
  return dirs_.contains(full) || (files_.contains(full) && !ends_in_separator(path));
}

// A held turn fails instead of blocking, so a test that takes a turn twice sees an error rather
// than hanging. std::exchange clears the callback before it runs, so it runs only once. A
// take_turn made inside the callback does not run it again.
IoResult<std::unique_ptr<ports::Turn>> MemoryFs::take_turn(const ports::Path& folder) {
  if (turn_failure_) return fail(*turn_failure_);
  if (*holding_turn_) return fail(IoError::other("the turn is held already: this run would wait forever"));
  turns_.push_back(absolute(folder));
  if (auto other_run = std::exchange(other_run_, nullptr)) other_run(*this);
  return std::unique_ptr<ports::Turn>(std::make_unique<MemoryTurn>(holding_turn_));
}

// While an on_next_turn callback is pending, another run holds the turn: an empty pointer comes
// back without error, and the callback does not run.
IoResult<std::unique_ptr<ports::Turn>> MemoryFs::try_take_turn(const ports::Path& folder) {
  if (turn_failure_) return fail(*turn_failure_);
  if (other_run_) return std::unique_ptr<ports::Turn>();
  return take_turn(folder);
}

}  // namespace fakes
