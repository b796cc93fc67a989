#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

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

// Where a destination is, as reading and writing reach it and as the lock knows it.
struct Place {
  // Where the file is read and written: the path as given, except that ".." after folders not
  // made yet is taken as it will be once they are ("new/.." cancels). The kernel resolves such a
  // ".." only after the folders are made, so the path as given would read as nothing there and
  // then write over whatever lies behind it.
  ports::Path at;
  // The lock's key: see Keys.
  std::string key;
  // The same file in the other written form (absolute for a relative key outside the project,
  // relative for an absolute one), as earlier releases may have recorded it; empty when the file
  // has only one form.
  std::string other_key;
  // The file's real location, absolute, shared by every spelling of it: what tells two keys of
  // one file. The key itself where the path could not be resolved.
  std::string identity;
};

// The keys under which the lock knows the destinations of one project. A key names where the
// file really is: its folder's real path, then its name, so that "..", other spellings of the
// project folder and links to it all give one key. Inside the project's real folder the key is
// relative to it. Outside, a path given relative keeps a relative key, with ".." where it
// leaves the project ("../shared/x.css"): a repository moved or cloned elsewhere together with
// what lies beside it still finds its entries, and a committed lock holds no folder of this
// machine. Where the way out passes through a link whose target is absolute, that target stays
// put while the key moves with the project: after a move the key names another place, and the
// copy is no longer known, so it counts as edited unless it holds the registry's bytes. A path
// given absolute keeps an absolute key there. A folder not made yet counts from its nearest
// existing parent, so a file's key is the same before and after it is copied. A path that names
// no file, or a project that cannot be resolved, is keyed by its text without "." segments and
// repeated or trailing separators. Each folder is resolved once per run.
class Keys {
 public:
  Keys(ports::FileSystem& fs, ports::Path project) : fs_(fs), project_(std::move(project)) {}

  const ports::Path& project() const { return project_; }
  // A relative path is taken from the project folder.
  // Worked out once per run for each path.
  const Place& place(const ports::Path& path);

 private:
  // A folder as it exists, or will once its missing parts are made.
  struct Folder {
    std::string real;     // its real path as text, the missing parts taken lexically after it
    std::size_t missing;  // how many of its last parts are not made yet
    bool climbs;          // whether ".." is among them
    ports::Path made;     // those parts without "." and with each ".." taken, as created
  };
  // Nothing when not even the root resolves.
  const Folder* folder(const ports::Path& absolute);
  Place make_place(const ports::Path& path);

  ports::FileSystem& fs_;
  ports::Path project_;
  std::map<std::string, Folder, std::less<>> folders_;
  std::map<std::string, Place, std::less<>> places_;
};

// tessaril.lock: the installed components and the hash of every file the tool wrote.
struct Lock {
  std::set<std::string, std::less<>> components;
  // The destination's key (Keys) -> fnv1a_hex of the bytes last written there. A key holding a
  // NUL names no file: it is kept as read and matches no destination.
  std::map<std::string, std::string, std::less<>> files;

  // A missing file is the empty lock; any other read failure is CliError::Io. A document that
  // does not read is the empty lock: good enough to tell what is installed.
  static cli::Result<Lock> read(ports::FileSystem& fs, const ports::Path& path);
  // For a run that will write the lock back: a document that does not read is
  // CliError::ConfigInvalid with the reader's reason, since writing over it would lose every
  // entry in it; an empty file and "null" hold no entry and read as the empty lock. Keys come
  // back as `keys` makes them, one per file.
  static cli::Result<Lock> read_to_update(ports::FileSystem& fs, const ports::Path& path, Keys& keys);
  // Never fails: a document that does not read is the empty lock.
  static Lock parse(std::string_view bytes);

  // The destination, looked for where the write will reach (Place::at), against the entry under
  // either of its keys. With `incoming`, the bytes a run is about to write there, a file that
  // already holds exactly them is Unchanged too, whatever the lock says: it is the tool's own copy
  // (a run that ended before it could record it, say), not the user's edit.
  cli::Result<FileState> classify(ports::FileSystem& fs, Keys& keys, const ports::Path& path,
                                  std::optional<std::string_view> incoming = std::nullopt) const;
  void record_component(std::string_view name);
  void record(std::string_view key, std::string_view bytes);
  // Under the place's key, replacing an entry of the same file in its other form.
  void record(const Place& place, std::string_view bytes);
  std::string to_bytes() const;

  friend bool operator==(const Lock&, const Lock&) = default;
};

// The record reading alone, with the reader's error, which Lock::parse drops.
json::Result<Lock> read_record(std::string_view bytes);

}  // namespace lock
