#include "cli/lock.h"

#include <cstdint>

#include "cli/json_text.h"
#include "cli/text.h"
#include "json/record.h"

namespace lock {
namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::string_view kHexDigits = "0123456789abcdef";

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

cli::Result<Lock> Lock::read(ports::FileSystem& fs, const ports::Path& path) {
  auto bytes = fs.read(path);
  if (bytes) return parse(*bytes);
  if (bytes.error().is_not_found()) return Lock{};
  return cli::fail(cli::CliError::io(std::move(bytes).error()));
}

cli::Result<FileState> Lock::classify(ports::FileSystem& fs, const ports::Path& path) const {
  if (!fs.exists(path)) return FileState::Absent;
  auto bytes = fs.read(path);
  if (!bytes) return cli::fail(cli::CliError::io(std::move(bytes).error()));
  auto entry = files.find(cli::path_text(path));
  if (entry != files.end() && entry->second == fnv1a_hex(*bytes)) return FileState::Unchanged;
  return FileState::Modified;
}

void Lock::record_component(std::string_view name) { components.emplace(name); }

void Lock::record(std::string_view path, std::string_view bytes) {
  files.insert_or_assign(std::string(path), fnv1a_hex(bytes));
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
