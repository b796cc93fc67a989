#pragma once
#include <functional>
#include <map>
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

// tessaril.lock: the installed components and the hash of every file the tool wrote.
struct Lock {
  std::set<std::string, std::less<>> components;
  // Destination path as text -> fnv1a_hex of the bytes last written there.
  std::map<std::string, std::string, std::less<>> files;

  // A missing file is the empty lock; any other read failure is CliError::Io.
  static cli::Result<Lock> read(ports::FileSystem& fs, const ports::Path& path);
  // Never fails: a document that does not read is the empty lock.
  static Lock parse(std::string_view bytes);

  cli::Result<FileState> classify(ports::FileSystem& fs, const ports::Path& path) const;
  void record_component(std::string_view name);
  void record(std::string_view path, std::string_view bytes);
  std::string to_bytes() const;

  friend bool operator==(const Lock&, const Lock&) = default;
};

// The record reading alone, with the reader's error, which Lock::parse drops.
json::Result<Lock> read_record(std::string_view bytes);

}  // namespace lock
