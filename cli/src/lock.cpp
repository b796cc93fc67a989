#include "cli/lock.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "cli/json_text.h"
#include "cli/text.h"
#include "json/record.h"

namespace lock {
namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::string_view kHexDigits = "0123456789abcdef";

// The path text without "." segments and empty ones (repeated or trailing separators).
std::string without_empty_segments(std::string_view text) {
  std::string normal = text.starts_with('/') ? "/" : "";
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('/'), text.size());
    const std::string_view segment = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (segment.empty() || segment == ".") continue;
    if (!normal.empty() && normal.back() != '/') normal += '/';
    normal += segment;
  }
  return normal.empty() ? "." : normal;
}

// An empty file, or the JSON null: a lock that holds no entry a run could lose.
bool holds_no_entry(std::string_view bytes) {
  const std::size_t start = bytes.find_first_not_of(" \t\n\r");
  if (start == std::string_view::npos) return true;
  const std::size_t end = bytes.find_last_not_of(" \t\n\r");
  return bytes.substr(start, end - start + 1) == "null";
}

// The part of `path` below `folder`, both without "." and empty segments, if it lies there.
std::optional<std::string> below(std::string_view path, std::string_view folder) {
  std::string base(folder);
  if (base.back() != '/') base += '/';
  if (path.size() > base.size() && path.starts_with(base)) return std::string(path.substr(base.size()));
  return std::nullopt;
}

// The key of a path as text alone: without "." and empty segments, and relative when it lies in
// the project folder.
std::string key_of_text(std::string_view text, std::string_view project) {
  std::string normal = without_empty_segments(text);
  if (!normal.starts_with('/') || project.empty()) return normal;
  return below(normal, without_empty_segments(project)).value_or(normal);
}

// The key of the real location `identity` in the project with the real folder `project`, and the
// same file in the other form, if it has one: relative inside the project, else as given.
std::pair<std::string, std::string> keys_of(const std::string& identity, const std::string& project,
                                            bool relative) {
  if (auto inside = below(identity, project)) return {std::move(*inside), ""};
  std::string up = cli::path_text(ports::Path(identity).lexically_relative(project));
  if (relative) return {std::move(up), identity};
  return {identity, std::move(up)};
}

}  // namespace

inline auto json_record(json::Tag<Lock>) {
  return json::record("Lock", json::field_or_default("components", &Lock::components),
                      json::field_or_default("files", &Lock::files));
}

json::Result<Lock> read_record(std::string_view bytes) { return json::parse<Lock>(bytes); }

Lock Lock::parse(std::string_view bytes) {
  auto lock = read_record(bytes);
  if (!lock) return Lock{};
  return std::move(*lock);
}

std::string fnv1a_hex(std::string_view bytes) {
  std::uint64_t h = kFnvOffsetBasis;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) text[i] = kHexDigits[h & 0xF];
  return text;
}

const Place& Keys::place(const ports::Path& path) {
  if (auto known = places_.find(path.native()); known != places_.end()) return known->second;
  return places_.emplace(path.native(), make_place(path)).first->second;
}

Place Keys::make_place(const ports::Path& path) {
  const ports::Path name = path.filename();
  const ports::Path parent = path.parent_path();
  const Folder* found = nullptr;
  const Folder* project = nullptr;
  if (!name.empty() && name != "." && name != "..") {
    found = folder(path.is_absolute() ? parent : parent.empty() ? project_ : project_ / parent);
    project = folder(project_);
  }
  if (!found || !project) {
    std::string key = key_of_text(cli::path_text(path), cli::path_text(project_));
    return {path, key, "", key};
  }
  Place place{path, "", "", found->real + (found->real.ends_with('/') ? "" : "/") + cli::path_text(name)};
  std::tie(place.key, place.other_key) = keys_of(place.identity, project->real, path.is_relative());
  if (!found->climbs) return place;
  // The parts not made yet are the last ones of the path as given, too.
  ports::Path kept = parent;
  for (std::size_t part = 0; part < found->missing; ++part) {
    if (kept.empty() || kept == kept.parent_path()) return place;
    kept = kept.parent_path();
  }
  place.at = (found->made == "." ? kept : kept / found->made) / name;
  return place;
}

const Keys::Folder* Keys::folder(const ports::Path& absolute) {
  if (auto known = folders_.find(absolute.native()); known != folders_.end()) return &known->second;
  // The parts not made yet: no link among them, so their ".." may be taken as written.
  ports::Path missing;
  std::size_t count = 0;
  bool climbs = false;
  for (ports::Path at = absolute;; at = at.parent_path()) {
    if (auto real = fs_.real_path(at)) {
      Folder found{cli::path_text(*real), count, climbs, missing.lexically_normal()};
      if (count > 0) found.real = cli::path_text((*real / missing).lexically_normal());
      return &folders_.emplace(absolute.native(), std::move(found)).first->second;
    }
    if (at == at.parent_path()) return nullptr;
    climbs = climbs || at.filename() == "..";
    missing = missing.empty() ? at.filename() : at.filename() / missing;
    ++count;
  }
}

namespace {

// The file's bytes, or nothing when there is no file; any other failure is CliError::Io.
cli::Result<std::optional<std::string>> read_if_present(ports::FileSystem& fs, const ports::Path& path) {
  auto bytes = fs.read(path);
  if (bytes) return std::optional<std::string>(std::move(*bytes));
  if (bytes.error().is_not_found()) return std::optional<std::string>();
  return cli::fail(cli::CliError::io(std::move(bytes).error()));
}

}  // namespace

cli::Result<Lock> Lock::read(ports::FileSystem& fs, const ports::Path& path) {
  auto bytes = read_if_present(fs, path);
  if (!bytes) return cli::fail(std::move(bytes).error());
  return *bytes ? parse(**bytes) : Lock{};
}

cli::Result<Lock> Lock::read_to_update(ports::FileSystem& fs, const ports::Path& path, Keys& keys) {
  auto bytes = read_if_present(fs, path);
  if (!bytes) return cli::fail(std::move(bytes).error());
  if (!*bytes || holds_no_entry(**bytes)) return Lock{};
  auto read = read_record(**bytes);
  if (!read) {
    return cli::fail(cli::CliError::config_invalid(cli::path_text(path.filename()) +
                                                   " is not a valid lock file: " + read.error().text() +
                                                   "; mend it or remove it, then run again"));
  }
  // Keys written by earlier releases, or by hand, take their one form, and the spellings of one
  // file make one entry: the first already in that form, as this release records it, else the
  // first. A key holding a NUL names no file (the system would read it cut short there): it
  // stays as it is.
  struct Chosen {
    std::string key;
    const std::string* hash;
    bool in_form;
  };
  Lock lock;
  lock.components = std::move(read->components);
  std::map<std::string, Chosen> by_file;
  for (const auto& [spelling, hash] : read->files) {
    if (spelling.find('\0') != std::string::npos) {
      lock.files.emplace(spelling, hash);
      continue;
    }
    const Place& place = keys.place(spelling);
    const bool in_form = place.key == spelling;
    auto [chosen, fresh] = by_file.try_emplace(place.identity, Chosen{place.key, &hash, in_form});
    if (!fresh && in_form && !chosen->second.in_form) chosen->second = {place.key, &hash, true};
  }
  for (bool in_form : {true, false}) {
    for (auto& [file, chosen] : by_file) {
      if (chosen.in_form == in_form) lock.files.emplace(chosen.key, *chosen.hash);
    }
  }
  return lock;
}

cli::Result<FileState> Lock::classify(ports::FileSystem& fs, Keys& keys, const ports::Path& path,
                                      std::optional<std::string_view> incoming) const {
  const Place& place = keys.place(path);
  const ports::Path& at = place.at;
  if (!fs.exists(at)) return FileState::Absent;
  auto bytes = fs.read(at);
  if (!bytes) return cli::fail(cli::CliError::io(std::move(bytes).error()));
  // The incoming bytes first: comparing costs far less than hashing, and a refresh mostly finds
  // them there already.
  if (incoming && *bytes == *incoming) return FileState::Unchanged;
  auto entry = files.find(place.key);
  if (entry == files.end() && !place.other_key.empty()) entry = files.find(place.other_key);
  if (entry != files.end() && entry->second == fnv1a_hex(*bytes)) return FileState::Unchanged;
  return FileState::Modified;
}

void Lock::record_component(std::string_view name) { components.emplace(name); }

void Lock::record(std::string_view key, std::string_view bytes) {
  files.insert_or_assign(std::string(key), fnv1a_hex(bytes));
}

void Lock::record(const Place& place, std::string_view bytes) {
  if (!place.other_key.empty()) files.erase(place.other_key);
  record(place.key, bytes);
}

std::string Lock::to_bytes() const {
  std::vector<std::string> names;
  for (const std::string& name : components) names.push_back("    " + cli::json_string(name));
  std::vector<std::string> hashes;
  for (const auto& [path, hash] : files)
    hashes.push_back("    " + cli::json_string(path) + ": " + cli::json_string(hash));
  return "{\n  \"components\": " + cli::json_block('[', ']', names) +
         ",\n  \"files\": " + cli::json_block('{', '}', hashes) + "\n}\n";
}

}  // namespace lock
