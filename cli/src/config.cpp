#include "cli/config.h"

#include "json/record.h"

namespace cli {

// Format is read here only (styles.format and tokens.format), so its names live with the
// configuration; they must sit in Format's own namespace for the reader to find them.
inline auto json_variants(json::Tag<Format>) {
  std::array<json::Variant<Format>, kFormats.size()> list{};
  for (std::size_t i = 0; i < kFormats.size(); ++i) list[i] = {format_name(kFormats[i]), kFormats[i]};
  return list;
}

}  // namespace cli

namespace config {

inline auto json_record(json::Tag<Styles>) {
  return json::record("Styles", json::field("enabled", &Styles::enabled),
                      json::field("format", &Styles::format), json::field("path", &Styles::path));
}

inline auto json_record(json::Tag<Tokens>) {
  return json::record("Tokens", json::field("format", &Tokens::format), json::field("path", &Tokens::path));
}

inline auto json_record(json::Tag<Theme>) {
  return json::record("Theme", json::field("brand", &Theme::brand));
}

inline auto json_record(json::Tag<Registry>) {
  return json::record("Registry", json::field("version", &Registry::version));
}

inline auto json_record(json::Tag<Config>) {
  return json::record("Config", json::field("version", &Config::version),
                      json::field("framework", &Config::framework), json::field("styles", &Config::styles),
                      json::field("tokens", &Config::tokens), json::field("theme", &Config::theme),
                      json::field("aliases", &Config::aliases), json::field("registry", &Config::registry));
}

json::Result<Config> read_record(std::string_view bytes) { return json::parse<Config>(bytes); }

cli::Result<Config> Config::parse(std::string_view bytes) {
  auto config = read_record(bytes);
  if (!config) return cli::fail(cli::CliError::config_invalid(config.error().text()));
  // JSON may hold a NUL byte that no path can: the system would take the path as cut short there.
  const std::pair<std::string_view, const std::string*> paths[] = {{"styles.path", &config->styles.path},
                                                                   {"tokens.path", &config->tokens.path}};
  for (const auto& [field, path] : paths) {
    if (path->find('\0') != std::string::npos)
      return cli::fail(
          cli::CliError::config_invalid("the path in `" + std::string(field) + "` holds a NUL byte"));
  }
  return std::move(*config);
}

namespace {

// The current folder's file counts whoever owns it, and is read whatever it is.
cli::IoResult<ports::OwnedFile> read_config_file(ports::FileSystem& fs, const ports::Path& path,
                                                 bool current_folder) {
  if (!current_folder) return fs.read_owned(path);
  auto bytes = fs.read(path);
  if (!bytes) return cli::fail(std::move(bytes).error());
  return ports::OwnedFile{std::move(*bytes), ports::Owner::Runner};
}

}  // namespace

cli::Result<std::optional<Config>> try_resolve(ports::FileSystem& fs, const ports::Path& start) {
  ports::Path folder = start;
  while (true) {
    const ports::Path path = folder / "tessaril.json";
    // Above the current folder, a file that another user left in a shared folder (/tmp, a
    // shared mount) must neither decide where the tool writes, as git will not take a repository
    // it finds there, nor stop the run by being something that cannot be read.
    auto file = read_config_file(fs, path, folder == start);
    if (!file && !file.error().is_not_found()) return cli::fail(cli::CliError::io(std::move(file).error()));
    if (file && file->owner != ports::Owner::Other) {
      auto config = Config::parse(file->bytes);
      if (!config) return cli::fail(std::move(config).error());
      return std::optional<Config>(std::move(*config));
    }
    // The root, or the empty path a relative start ends in, has no parent.
    if (!folder.has_relative_path()) return std::optional<Config>();
    folder = folder.parent_path();
  }
}

}  // namespace config
