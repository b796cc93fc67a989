#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cli/error.h"
#include "cli/format.h"
#include "cli/ports/fs.h"
#include "json/error.h"

namespace config {

struct Styles {
  bool enabled = false;
  cli::Format format = cli::Format::Css;
  std::string path;
  friend bool operator==(const Styles&, const Styles&) = default;
};

struct Tokens {
  cli::Format format = cli::Format::Css;
  std::string path;
  friend bool operator==(const Tokens&, const Tokens&) = default;
};

struct Theme {
  std::string brand;
  friend bool operator==(const Theme&, const Theme&) = default;
};

struct Registry {
  std::string version;
  friend bool operator==(const Registry&, const Registry&) = default;
};

// tessaril.json. Every key is required, although only styles and tokens steer a command.
// Paths in it are relative to the current folder, not to the folder the file was found in.
struct Config {
  std::uint32_t version = 0;
  std::string framework;
  Styles styles;
  Tokens tokens;
  Theme theme;
  std::map<std::string, std::string, std::less<>> aliases;
  Registry registry;

  // The reader's message becomes CliError::ConfigInvalid.
  static cli::Result<Config> parse(std::string_view bytes);

  friend bool operator==(const Config&, const Config&) = default;
};

// The record reading alone, with the reader's error.
json::Result<Config> read_record(std::string_view bytes);

// tessaril.json in the start folder or the nearest parent that has one. The first file that
// can be read ends the search, whatever its content; a read failure other than a missing file
// is CliError::Io. Above the start folder, a file owned by neither the user running the tool
// nor root is passed over.
cli::Result<std::optional<Config>> try_resolve(ports::FileSystem& fs, const ports::Path& start);

}  // namespace config
