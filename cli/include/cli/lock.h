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

// The key under which the lock knows a destination: the path as text, relative to the project
// folder when it lies inside it, without "." segments or repeated and trailing separators, so
// that every spelling of one file finds one entry. ".." stays: the folder before it may be a
// link, and only the file system knows where that leads.
std::string key(const ports::Path& path, const ports::Path& project);

// tessaril.lock: the installed components and the hash of every file the tool wrote.
struct Lock {
  std::set<std::string, std::less<>> components;
  // key() of the destination -> fnv1a_hex of the bytes last written there.
  std::map<std::string, std::string, std::less<>> files;

  // A missing file is the empty lock; any other read failure is CliError::Io. A document that
  // does not read is the empty lock: good enough to tell what is installed.
  static cli::Result<Lock> read(ports::FileSystem& fs, const ports::Path& path);
  // For a run that will write the lock back: a document that does not read is
  // CliError::ConfigInvalid with the reader's reason, since writing over it would lose every
  // entry in it. Keys come back as key() makes them, the project being the lock's folder.
  static cli::Result<Lock> read_to_update(ports::FileSystem& fs, const ports::Path& path);
  // Never fails: a document that does not read is the empty lock.
  static Lock parse(std::string_view bytes);

  // The destination against the entry of its key() in the project. With `incoming`, the bytes a
  // run is about to write there, a file that already holds exactly them is Unchanged too,
  // whatever the lock says: it is the tool's own copy (a run that ended before it could record
  // it, say), not the user's edit.
  cli::Result<FileState> classify(ports::FileSystem& fs, const ports::Path& path, const ports::Path& project,
                                  std::optional<std::string_view> incoming = std::nullopt) const;
  void record_component(std::string_view name);
  void record(std::string_view key, std::string_view bytes);
  std::string to_bytes() const;

  friend bool operator==(const Lock&, const Lock&) = default;
};

// The record reading alone, with the reader's error, which Lock::parse drops.
json::Result<Lock> read_record(std::string_view bytes);

}  // namespace lock
