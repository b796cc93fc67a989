#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/error.h"
#include "cli/ports/fs.h"
#include "json/error.h"

namespace detect {

// The part of tsconfig.json / jsconfig.json the tool reads.
struct CompilerOptions {
  // Alias pattern -> target paths; a repeated pattern keeps its later list.
  std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> paths;
  friend bool operator==(const CompilerOptions&, const CompilerOptions&) = default;
};

struct TsConfig {
  std::optional<CompilerOptions> compiler_options;
  friend bool operator==(const TsConfig&, const TsConfig&) = default;
};

// Where copied React components go and the import alias that reaches them.
struct RootMapping {
  std::string alias_prefix;    // the chosen paths key without its final "/*"; may be empty
  std::string components_dir;  // "components" or "src/components"
  friend bool operator==(const RootMapping&, const RootMapping&) = default;
};

// The record reading alone, with the reader's error.
json::Result<TsConfig> read_record(std::string_view bytes);

// The bytes of tsconfig.json, else of jsconfig.json, in this folder only; none when neither
// exists. Any read failure other than a missing file is CliError::Io.
cli::Result<std::optional<std::string>> read_project_config(ports::FileSystem& fs, const ports::Path& folder);

// The first paths entry, in byte order of its keys, that maps "<prefix>/*" to "*" or "src/*"
// (one leading "./" allowed). Never fails: a document that does not read gives none.
std::optional<RootMapping> root_mapping(std::string_view bytes);
std::optional<std::string> parse_components_path(std::string_view bytes);
std::optional<std::string> parse_components_alias(std::string_view bytes);

}  // namespace detect
