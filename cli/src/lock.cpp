#include "cli/lock.h"

#include <algorithm>
#include <cstdint>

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

// The key of a path as text alone: without "." and empty segments, and relative when it lies in
// the project folder.
std::string key_of_text(std::string_view text, std::string_view project) {
  std::string normal = without_empty_segments(text);
  if (!normal.starts_with('/') || project.empty()) return normal;
  std::string base = without_empty_segments(project);
  if (base.back() != '/') base += '/';
  if (normal.size() > base.size() && normal.starts_with(base)) return normal.substr(base.size());
  return normal;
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

std::string Keys::of(const ports::Path& path) {
  const ports::Path name = path.filename();
  const ports::Path parent = path.parent_path();
  std::optional<std::string> folder, project;
  if (!name.empty() && name != "." && name != "..") {
    folder = real_folder(path.is_absolute() ? parent : parent.empty() ? project_ : project_ / parent);
    project = real_folder(project_);
  }
  if (!folder || !project) return key_of_text(cli::path_text(path), cli::path_text(project_));
  return key_of_text(*folder + "/" + cli::path_text(name), *project);
}

std::optional<std::string> Keys::real_folder(const ports::Path& folder) {
  if (auto known = folders_.find(folder); known != folders_.end()) return known->second;
  // The parts not made yet: no link among them, so their ".." may be taken as written.
  ports::Path missing;
  for (ports::Path at = folder;; at = at.parent_path()) {
    if (auto real = fs_.real_path(at)) {
      if (missing.empty()) return folders_.emplace(folder, cli::path_text(*real)).first->second;
      return cli::path_text((*real / missing).lexically_normal());
    }
    if (at == at.parent_path()) return std::nullopt;
    missing = missing.empty() ? at.filename() : at.filename() / missing;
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
  // Keys written by earlier releases, or by hand, take their one form. Where two spellings of
  // one file meet, the one already in that form wins: it is the one this release records.
  Lock lock;
  lock.components = std::move(read->components);
  std::vector<std::pair<std::string, const std::string*>> others;
  for (const auto& [spelling, hash] : read->files) {
    std::string key = keys.of(spelling);
    if (key == spelling)
      lock.files.emplace(std::move(key), hash);
    else
      others.emplace_back(std::move(key), &hash);
  }
  for (auto& [key, hash] : others) lock.files.emplace(std::move(key), *hash);
  return lock;
}

cli::Result<FileState> Lock::classify(ports::FileSystem& fs, Keys& keys, const ports::Path& path,
                                      std::optional<std::string_view> incoming) const {
  if (!fs.exists(path)) return FileState::Absent;
  auto bytes = fs.read(path);
  if (!bytes) return cli::fail(cli::CliError::io(std::move(bytes).error()));
  auto entry = files.find(keys.of(path));
  if (entry != files.end() && entry->second == fnv1a_hex(*bytes)) return FileState::Unchanged;
  return incoming && *bytes == *incoming ? FileState::Unchanged : FileState::Modified;
}

void Lock::record_component(std::string_view name) { components.emplace(name); }

void Lock::record(std::string_view key, std::string_view bytes) {
  files.insert_or_assign(std::string(key), fnv1a_hex(bytes));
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
