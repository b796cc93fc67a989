#include "cli/ports/registry.h"

#include <algorithm>
#include <cerrno>

#include "cli/invariant.h"
#include "registry_data.h"

namespace ports {
namespace {

constexpr std::string_view kIndex = "registry.json";
constexpr std::string_view kComponents = "components/";

std::string file_path(std::string_view component, std::string_view file) {
  return std::string(kComponents) + std::string(component) + "/" + std::string(file);
}

// The built-in file of exactly this component and file name, if there is one. Matched as a pair,
// not as a joined path: "a/b" with "c" must not find the file "b/c" of "a".
const registry_data::EmbeddedFile* find_component_file(std::string_view component, std::string_view file) {
  const auto end = registry_data::files + registry_data::file_count;
  const auto found = std::find_if(registry_data::files, end, [&](const registry_data::EmbeddedFile& entry) {
    if (!entry.path.starts_with(kComponents)) return false;
    const std::string_view rest = entry.path.substr(kComponents.size());
    const size_t slash = rest.find('/');
    return slash != std::string_view::npos && rest.substr(0, slash) == component &&
           rest.substr(slash + 1) == file;
  });
  return found == end ? nullptr : found;
}

// Appends a name of the index as one more path component, also when it starts with "/", so that
// an absolute name cannot replace the registry folder.
Path append(Path path, std::string_view name) {
  path += Path::preferred_separator;
  path += name;
  return path;
}

// How often a registry file is looked for while its names keep turning into links.
constexpr int kLooks = 8;

bool became_link(const cli::IoError& error) { return error.os_code() == ELOOP || error.os_code() == ENOTDIR; }

bool lies_inside(const Path& path, const Path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

cli::IoResult<std::string> EmbeddedRegistry::index() {
  const registry_data::EmbeddedFile* found = registry_data::find(kIndex);
  cli::ensure(found != nullptr, "the built-in registry has no registry.json");
  return std::string(found->bytes);
}

cli::IoResult<std::string> EmbeddedRegistry::file(std::string_view component, std::string_view file) {
  const registry_data::EmbeddedFile* found = find_component_file(component, file);
  if (!found)
    return cli::fail(cli::IoError::not_found("registry has no file '" + file_path(component, file) + "'"));
  return std::string(found->bytes);
}

cli::IoResult<std::string> LocalRegistry::index() {
  return read_inside(std::string(kIndex), folder_ / kIndex);
}

cli::IoResult<std::string> LocalRegistry::file(std::string_view component, std::string_view file) {
  return read_inside(file_path(component, file), append(append(folder_ / "components", component), file));
}

cli::IoResult<std::string> LocalRegistry::read_inside(const std::string& name, const Path& path) {
  const auto outside = [&] {
    return cli::IoError::other("refusing to read '" + name +
                               "' from the registry: it leads outside the registry folder");
  };
  for (int look = 1;; ++look) {
    // An empty folder names the current one.
    auto root = fs_.real_path(folder_.empty() ? Path(".") : folder_);
    if (!root) return cli::fail(std::move(root).error());
    auto real = fs_.real_path(path);
    if (!real) return cli::fail(std::move(real).error());
    if (!lies_inside(*real, *root)) return cli::fail(outside());
    // Opened by the resolved path, following no link: a name that became a link since (the
    // registry changing under the run) is looked at again, not followed. One that keeps changing
    // cannot be shown to stay inside.
    auto read = fs_.read_without_links(*real);
    if (read || !became_link(read.error())) return read;
    if (look == kLooks) return cli::fail(outside());
  }
}

cli::IoResult<std::string> HttpsRegistry::index() { return get(kIndex); }

cli::IoResult<std::string> HttpsRegistry::file(std::string_view component, std::string_view file) {
  return get(file_path(component, file));
}

cli::IoResult<std::string> HttpsRegistry::get(std::string_view path) const {
  http::Result<std::string> body = http::get(base_ + "/" + std::string(path), options_);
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
