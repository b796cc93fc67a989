#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/error.h"
#include "json/error.h"

namespace registry {

// Stylesheet files of a component per format.
struct Formats {
  std::vector<std::string> css;
  std::vector<std::string> scss;
  std::vector<std::string> tailwind;
  friend bool operator==(const Formats&, const Formats&) = default;
};

// A component's styled surface.
struct Styles {
  Formats formats;
  std::vector<std::string> react;     // copied into the project's components folder
  std::vector<std::string> packages;  // npm packages the copied files import
  friend bool operator==(const Styles&, const Styles&) = default;
};

struct DependsOn {
  std::vector<std::string> components;  // resolved along with the component; may be unknown
  std::vector<std::string> packages;    // npm packages to install
  friend bool operator==(const DependsOn&, const DependsOn&) = default;
};

// One component of the index. Names and file names are taken as they stand, unchecked.
struct ComponentEntry {
  std::string version;
  DependsOn depends_on;
  Styles styles;
  std::optional<std::string> contract;
  friend bool operator==(const ComponentEntry&, const ComponentEntry&) = default;
};

// registry.json.
struct RegistryIndex {
  std::string version;
  // By name in byte order; a repeated name keeps its later entry.
  std::map<std::string, ComponentEntry, std::less<>> components;

  // The reader's message becomes CliError::RegistryUnavailable.
  static cli::Result<RegistryIndex> parse(std::string_view bytes);

  friend bool operator==(const RegistryIndex&, const RegistryIndex&) = default;
};

// The record reading alone, with the reader's error.
json::Result<RegistryIndex> read_record(std::string_view bytes);

}  // namespace registry
