/*
 * Describes how the registry index JSON maps onto RegistryIndex and the records nested in it, then
 * parses bytes through that description. Each json_record overload names a record and binds JSON
 * keys to members, with field marking a required key and field_or_default one that may be absent.
 * A parse failure becomes a registry_unavailable error that carries the JSON error's text.
 */
#include "cli/registry_index.h"

#include "json/record.h"

namespace registry {

inline auto json_record(json::Tag<Formats>) {
  return json::record("Formats", json::field_or_default("css", &Formats::css),
                      json::field_or_default("scss", &Formats::scss),
                      json::field_or_default("tailwind", &Formats::tailwind));
}

inline auto json_record(json::Tag<Styles>) {
  return json::record("Styles", json::field_or_default("formats", &Styles::formats),
                      json::field_or_default("react", &Styles::react),
                      json::field_or_default("packages", &Styles::packages));
}

inline auto json_record(json::Tag<DependsOn>) {
  return json::record("DependsOn", json::field_or_default("components", &DependsOn::components),
                      json::field_or_default("packages", &DependsOn::packages));
}

inline auto json_record(json::Tag<ComponentEntry>) {
  // Only "version" is required for a component; "dependsOn", "styles" and "contract" fall back to
  // defaults when absent.
  return json::record("ComponentEntry", json::field("version", &ComponentEntry::version),
                      json::field_or_default("dependsOn", &ComponentEntry::depends_on),
                      json::field_or_default("styles", &ComponentEntry::styles),
                      json::field_or_default("contract", &ComponentEntry::contract));
}

inline auto json_record(json::Tag<RegistryIndex>) {
  // At the top level both "version" and "components" are required, so an index missing either
  // fails to parse.
  return json::record("RegistryIndex", json::field("version", &RegistryIndex::version),
                      json::field("components", &RegistryIndex::components));
}

json::Result<RegistryIndex> read_record(std::string_view bytes) { return json::parse<RegistryIndex>(bytes); }

cli::Result<RegistryIndex> RegistryIndex::parse(std::string_view bytes) {
  auto index = read_record(bytes);
  if (!index) return cli::fail(cli::CliError::registry_unavailable(index.error().text()));
  return std::move(*index);
}

}  // namespace registry
