#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "cli/error.h"
#include "cli/ports/fs.h"
#include "json/error.h"

namespace lock {

// The lock file's name; it always sits in the current folder.
inline constexpr std::string_view kLockFile = "tessaril.lock";

// The state of a planned destination compared with what the lock recorded for it.
enum class FileState { Absent, Unchanged, Modified };

// FNV-1a 64-bit of the bytes as 16 lowercase hexadecimal digits.
std::string fnv1a_hex(std::string_view bytes);

// The keys under which the lock knows the destinations of one project. A key names where the
// file really is: its folder's real path relative to the project folder's real path, then its
// name, so that "..", other spellings of the project folder and links to it all give one key;
// a folder outside the project gives an absolute key. A folder not made yet counts from its
// nearest existing parent, so a file's key is the same before and after it is copied. A path
// that names no file, or a project that cannot be resolved, is keyed by its text without "."
// segments and repeated or trailing separators. Each folder is resolved once per run.
class Keys {
 public:
  Keys(ports::FileSystem& fs, ports::Path project) : fs_(fs), project_(std::move(project)) {}

  const ports::Path& project() const { return project_; }
  // A relative path is taken from the project folder.
  std::string of(const ports::Path& path);

 private:
  // The folder's real path as text, or nothing when not even the root resolves.
  std::optional<std::string> real_folder(const ports::Path& folder);

  ports::FileSystem& fs_;
  ports::Path project_;
  std::map<ports::Path, std::string> folders_;
};

// tessaril.lock: the installed components and the hash of every file the tool wrote.
struct Lock {
  std::set<std::string, std::less<>> components;
  // Keys::of the destination -> fnv1a_hex of the bytes last written there.
  std::map<std::string, std::string, std::less<>> files;

  // A missing file is the empty lock; any other read failure is CliError::Io. A document that
  // does not read is the empty lock: good enough to tell what is installed.
  static cli::Result<Lock> read(ports::FileSystem& fs, const ports::Path& path);
  // For a run that will write the lock back: a document that does not read is
  // CliError::ConfigInvalid with the reader's reason, since writing over it would lose every
  // entry in it; an empty file and "null" hold no entry and read as the empty lock. Keys come
  // back as `keys` makes them.
  static cli::Result<Lock> read_to_update(ports::FileSystem& fs, const ports::Path& path, Keys& keys);
  // Never fails: a document that does not read is the empty lock.
  static Lock parse(std::string_view bytes);

  // The destination against the entry of its key. With `incoming`, the bytes a run is about to
  // write there, a file that already holds exactly them is Unchanged too, whatever the lock says:
  // it is the tool's own copy (a run that ended before it could record it, say), not the user's
  // edit.
  cli::Result<FileState> classify(ports::FileSystem& fs, Keys& keys, const ports::Path& path,
                                  std::optional<std::string_view> incoming = std::nullopt) const;
  void record_component(std::string_view name);
  void record(std::string_view key, std::string_view bytes);
  std::string to_bytes() const;

  friend bool operator==(const Lock&, const Lock&) = default;
};

// The record reading alone, with the reader's error, which Lock::parse drops.
json::Result<Lock> read_record(std::string_view bytes);

}  // namespace lock
