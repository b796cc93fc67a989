/*
 * Each dump overload writes its record's fields by hand in a fixed order, using jstr for strings,
 * list for arrays and map for string-keyed objects; outcome picks the overload from the result's
 * type.
 */
#pragma once
// The records on one line as compact JSON, keys in field order, so that tables can hold the
// expected value as text: "OK <dump>" or "ERR <message at line L column C>".
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/config.h"
#include "cli/detect.h"
#include "cli/lock.h"
#include "cli/registry_index.h"
#include "json/value.h"

namespace record_dump {

// Quotes through json::append_quoted, so every string field is escaped the same way.
inline std::string jstr(std::string_view s) {
  std::string out;
  json::append_quoted(out, s);
  return out;
}

template <class List>
std::string list(const List& items) {
  // A comma goes before every item but the first, which is known by out still being only the
  // opening bracket; an empty item still counts, since jstr turns it into two quote characters, so
  // ["a",""] comes out as written.
  std::string out = "[";
  for (const auto& item : items) out += (out.size() > 1 ? "," : "") + jstr(item);
  return out + "]";
}

template <class Map, class Each>
std::string map(const Map& entries, Each each) {
  // Entries come out in the container's iteration order, which for std::map is sorted by key; each
  // turns a value into its JSON text.
  std::string out = "{";
  for (const auto& [key, value] : entries) out += (out.size() > 1 ? "," : "") + jstr(key) + ":" + each(value);
  return out + "}";
}

inline std::string string_map(const std::map<std::string, std::string, std::less<>>& m) {
  return map(m, [](const std::string& v) { return jstr(v); });
}

inline std::string dump(const config::Config& c) {
  // Formats print through cli::format_name, so dumps show names rather than enum numbers.
  auto format = [](cli::Format f) { return jstr(cli::format_name(f)); };
  return "{\"version\":" + std::to_string(c.version) + ",\"framework\":" + jstr(c.framework) +
         ",\"styles\":{\"enabled\":" + (c.styles.enabled ? "true" : "false") +
         ",\"format\":" + format(c.styles.format) + ",\"path\":" + jstr(c.styles.path) +
         "},\"tokens\":{\"format\":" + format(c.tokens.format) + ",\"path\":" + jstr(c.tokens.path) +
         "},\"theme\":{\"brand\":" + jstr(c.theme.brand) + "},\"aliases\":" + string_map(c.aliases) +
         ",\"registry\":{\"version\":" + jstr(c.registry.version) + "}}";
}

inline std::string dump(const registry::ComponentEntry& e) {
  // An absent contract is written as null, as the reference tables expect.
  return "{\"version\":" + jstr(e.version) +
         ",\"dependsOn\":{\"components\":" + list(e.depends_on.components) +
         ",\"packages\":" + list(e.depends_on.packages) +
         "},\"styles\":{\"formats\":{\"css\":" + list(e.styles.formats.css) +
         ",\"scss\":" + list(e.styles.formats.scss) + ",\"tailwind\":" + list(e.styles.formats.tailwind) +
         "},\"react\":" + list(e.styles.react) + ",\"packages\":" + list(e.styles.packages) +
         "},\"contract\":" + (e.contract ? jstr(*e.contract) : "null") + "}";
}

inline std::string dump(const registry::RegistryIndex& index) {
  return "{\"version\":" + jstr(index.version) + ",\"components\":" +
         map(index.components, [](const registry::ComponentEntry& e) { return dump(e); }) + "}";
}

inline std::string dump(const lock::Lock& lock) {
  return "{\"components\":" + list(lock.components) + ",\"files\":" + string_map(lock.files) + "}";
}

inline std::string dump(const detect::TsConfig& ts) {
  // A missing compilerOptions and a missing paths each print null, keeping absent apart from
  // empty.
  if (!ts.compiler_options) return "{\"compilerOptions\":null}";
  const auto& paths = ts.compiler_options->paths;
  return std::string("{\"compilerOptions\":{\"paths\":") +
         (paths ? map(*paths, [](const std::vector<std::string>& v) { return list(v); }) : "null") + "}}";
}

// "OK <dump>" or "ERR <message>", as the reference tables write them.
template <class T>
std::string outcome(const json::Result<T>& result) {
  // On failure the error's text is used, which carries its line and column.
  return result ? "OK " + dump(*result) : "ERR " + result.error().text();
}

}  // namespace record_dump
