#include "cli/ports/registry.h"

#include <algorithm>
#include <cerrno>

#include "cli/invariant.h"
#include "registry_data.h"

namespace ports {
namespace {

// A registry file is as large as a remote one may be.
static_assert(kReadLimit == http::kBodyLimit);

constexpr std::string_view kIndex = "registry.json";
constexpr std::string_view kComponents = "components/";

// For component "a" and file "b.css" this gives "components/a/b.css", which is the name reported
// when a file is missing and the path read locally or fetched remotely.
std::string file_path(std::string_view component, std::string_view file) {
  return std::string(kComponents) + std::string(component) + "/" + std::string(file);
}

// The built-in file of exactly this component and file name, if there is one. Matched as a pair,
// not as a joined path: "a/b" with "c" must not find the file "b/c" of "a".
const registry_data::EmbeddedFile* find_component_file(std::string_view component, std::string_view file) {
  const auto end = registry_data::files + registry_data::file_count;
  const auto found = std::find_if(registry_data::files, end, [&](const registry_data::EmbeddedFile& entry) {
    // Entries outside components/, such as registry.json, never match a component file.
    if (!entry.path.starts_with(kComponents)) return false;
    const std::string_view rest = entry.path.substr(kComponents.size());
    // Only the first slash after the prefix splits component from file, so a file name may itself
    // hold slashes but a component name never matches one that does.
    const size_t slash = rest.find('/');
    return slash != std::string_view::npos && rest.substr(0, slash) == component &&
           rest.substr(slash + 1) == file;
  });
  return found == end ? nullptr : found;
}

}  // namespace

cli::IoResult<std::string> EmbeddedRegistry::index() {
  const registry_data::EmbeddedFile* found = registry_data::find(kIndex);
  // A built-in registry without its index is checked with cli::ensure instead of being returned as
  // an I/O error.
  cli::ensure(found != nullptr, "the built-in registry has no registry.json");
  return std::string(found->bytes);
}

cli::IoResult<std::string> EmbeddedRegistry::file(std::string_view component, std::string_view file) {
  const registry_data::EmbeddedFile* found = find_component_file(component, file);
  if (!found)
    return cli::fail(cli::IoError::not_found("registry has no file '" + file_path(component, file) + "'"));
  return std::string(found->bytes);
}

cli::IoResult<std::string> LocalRegistry::index() { return read_inside(std::string(kIndex)); }

cli::IoResult<std::string> LocalRegistry::file(std::string_view component, std::string_view file) {
  return read_inside(file_path(component, file));
}

cli::IoResult<std::string> LocalRegistry::read_inside(const std::string& name) {
  // A failed hold leaves held_ empty, so the next read tries to hold the folder again.
  if (!held_) {
    auto held = fs_.hold_folder(folder_);
    if (!held) return cli::fail(std::move(held).error());
    held_ = std::move(*held);
  }
  auto read = held_->read(name);
  // EXDEV from the held folder's read is reported as a path leading outside the registry folder;
  // every other result passes through unchanged.
  if (!read && read.error().os_code() == EXDEV) {
    return cli::fail(cli::IoError::other("refusing to read '" + name +
                                         "' from the registry: it leads outside the registry folder"));
  }
  return read;
}

cli::IoResult<std::string> HttpsRegistry::index() { return get(kIndex); }

cli::IoResult<std::string> HttpsRegistry::file(std::string_view component, std::string_view file) {
  return get(file_path(component, file));
}

cli::IoResult<std::string> HttpsRegistry::get(std::string_view path) const {
  http::Result<std::string> body = http::get(base_ + "/" + std::string(path), options_);
  // Only the HTTP error's message is kept, wrapped as a generic I/O error.
  if (!body) return cli::fail(cli::IoError::other(body.error().message));
  return std::move(body).value();
}

std::unique_ptr<Registry> OsRegistryOpener::open(const RegistrySource& source) {
  if (const auto* local = std::get_if<RegistrySource::Local>(&source.value))
    return std::make_unique<LocalRegistry>(local->folder, fs_);
  if (const auto* remote = std::get_if<RegistrySource::Https>(&source.value))
    return std::make_unique<HttpsRegistry>(remote->base);
  return std::make_unique<EmbeddedRegistry>();
}

}  // namespace ports
