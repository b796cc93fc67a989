#include "cli/detect.h"

#include <array>

#include "json/record.h"

namespace detect {
namespace {

constexpr std::array<std::string_view, 2> kConfigNames{"tsconfig.json", "jsconfig.json"};

struct Target {
  std::string_view pattern;
  std::string_view components_dir;
};

constexpr std::array<Target, 2> kTargets{{
    {"*", "components"},
    {"src/*", "src/components"},
}};

std::optional<RootMapping> mapping_of(std::string_view key, const std::vector<std::string>& targets) {
  if (!key.ends_with("/*") || targets.empty()) return std::nullopt;
  std::string_view target = targets.front();
  if (target.size() >= 2 && target.starts_with("./")) target.remove_prefix(2);
  for (const Target& known : kTargets) {
    if (target == known.pattern) {
      return RootMapping{std::string(key.substr(0, key.size() - 2)), std::string(known.components_dir)};
    }
  }
  return std::nullopt;
}

}  // namespace

inline auto json_record(json::Tag<CompilerOptions>) {
  return json::record("CompilerOptions", json::field("paths", &CompilerOptions::paths));
}

inline auto json_record(json::Tag<TsConfig>) {
  return json::record("TsConfig", json::field("compilerOptions", &TsConfig::compiler_options));
}

json::Result<TsConfig> read_record(std::string_view bytes) { return json::parse<TsConfig>(bytes); }

cli::Result<std::optional<std::string>> read_project_config(ports::FileSystem& fs,
                                                            const ports::Path& folder) {
  for (std::string_view name : kConfigNames) {
    auto bytes = fs.read(folder / name);
    // The first file read wins. Only a missing file moves on to the next name; any other read
    // error stops the search.
    if (bytes) return std::optional<std::string>(std::move(*bytes));
    if (!bytes.error().is_not_found()) return cli::fail(cli::CliError::io(std::move(bytes).error()));
  }
  return std::optional<std::string>();
}

std::optional<RootMapping> root_mapping(std::string_view bytes) {
  auto config = read_record(bytes);
  // Unparsable JSON, or a config without compilerOptions.paths, gives no mapping rather than an
  // error.
  if (!config || !config->compiler_options || !config->compiler_options->paths) return std::nullopt;
  for (const auto& [key, targets] : *config->compiler_options->paths) {
    if (auto mapping = mapping_of(key, targets)) return mapping;
  }
  return std::nullopt;
}

std::optional<std::string> parse_components_path(std::string_view bytes) {
  auto mapping = root_mapping(bytes);
  if (!mapping) return std::nullopt;
  return std::move(mapping->components_dir);
}

std::optional<std::string> parse_components_alias(std::string_view bytes) {
  auto mapping = root_mapping(bytes);
  if (!mapping) return std::nullopt;
  return mapping->alias_prefix + "/components";
}

}  // namespace detect
