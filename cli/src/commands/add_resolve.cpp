#include <map>
#include <set>

#include "cli/commands/add.h"
#include "cli/text.h"
#include "json/reader.h"

namespace commands::add {
namespace {

using cli::holds_control_character;

// Names of the index become path components: anything but a plain file name could place a file
// outside the planned folders (or read one from outside the registry), and a control character
// would act on the terminal that shows the name.
bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         !holds_control_character(name);
}

cli::CliError unsafe_name(const std::string& registry_path) {
  return cli::CliError::registry_unavailable("refusing to copy '" + json::escape_debug(registry_path) +
                                             "' from the registry: component and file names must be plain "
                                             "file names");
}

// Package names become arguments of the package manager: one starting with "-" would be read as
// an option of its own (such as another registry to install from).
bool is_plain_package(std::string_view name) {
  return !name.empty() && name.front() != '-' && !holds_control_character(name);
}

cli::CliError unsafe_package(const std::string& name) {
  return cli::CliError::registry_unavailable("refusing to install '" + json::escape_debug(name) +
                                             "' from the registry: package names must not be empty, start "
                                             "with '-' or hold control characters");
}

// Two files of one run must not share a destination: the later would replace the earlier, and
// the lock could keep only one of them. Stylesheets go to a folder of their component's, React
// files and contracts to the one components folder.
cli::Result<void> check_destinations(const registry::RegistryIndex& index, const Resolved& resolved) {
  const auto same_place = [](const std::string& later, const std::string& earlier) {
    const std::string why =
        later == earlier ? "it is listed twice" : "'" + earlier + "' goes to the same place";
    return cli::fail(
        cli::CliError::registry_unavailable("refusing to copy '" + later + "' from the registry: " + why));
  };
  std::map<std::string, std::string, std::less<>> in_components_folder;  // name there -> registry path
  for (const std::string& component : resolved) {
    const registry::ComponentEntry& entry = index.components.find(component)->second;
    const std::string folder = "components/" + component + "/";
    const registry::Formats& formats = entry.styles.formats;
    for (const auto* list : {&formats.css, &formats.scss, &formats.tailwind}) {
      std::set<std::string_view> seen;
      for (const std::string& file : *list) {
        if (!seen.insert(file).second) return same_place(folder + file, folder + file);
      }
    }
    std::vector<std::pair<std::string, std::string>> placed;  // name there, registry path
    for (const std::string& file : entry.styles.react) placed.emplace_back(file, folder + file);
    if (entry.contract) placed.emplace_back(component + "." + *entry.contract, folder + *entry.contract);
    for (auto& [name, registry_path] : placed) {
      const auto [earlier, fresh] = in_components_folder.emplace(name, registry_path);
      if (!fresh) return same_place(registry_path, earlier->second);
    }
  }
  return {};
}

// Every file name the entry gives, whatever the format: the check must not depend on the options.
std::vector<const std::string*> file_names(const registry::ComponentEntry& entry) {
  std::vector<const std::string*> names;
  const registry::Formats& formats = entry.styles.formats;
  for (const auto* list : {&formats.css, &formats.scss, &formats.tailwind, &entry.styles.react}) {
    for (const std::string& name : *list) names.push_back(&name);
  }
  if (entry.contract) names.push_back(&*entry.contract);
  return names;
}

}  // namespace

cli::Result<Resolved> resolve(const registry::RegistryIndex& index,
                              const std::vector<std::string>& requested) {
  // Last in, first out: of several unknown names the one reported is the first this walk reaches.
  std::vector<std::string> work(requested);
  std::set<std::string, std::less<>> seen;
  while (!work.empty()) {
    const std::string name = std::move(work.back());
    work.pop_back();
    const auto entry = index.components.find(name);
    if (entry == index.components.end()) {
      return cli::fail(cli::CliError::unknown_component(
          "component '" + cli::shown_on_terminal(name) +
          "' is not in the registry; run 'tessaril list' to see what's available"));
    }
    // A name seen before is not expanded again, so repeats and cycles end.
    if (!seen.insert(name).second) continue;
    const auto& deps = entry->second.depends_on.components;
    work.insert(work.end(), deps.begin(), deps.end());
  }
  return Resolved(seen.begin(), seen.end());
}

cli::Result<void> check_names(const registry::RegistryIndex& index, const Resolved& resolved) {
  for (const std::string& component : resolved) {
    const bool plain_component = is_plain_name(component);
    for (const std::string* file : file_names(index.components.find(component)->second)) {
      if (!plain_component || !is_plain_name(*file))
        return cli::fail(unsafe_name("components/" + component + "/" + *file));
    }
    if (!plain_component) return cli::fail(unsafe_name("components/" + component));
  }
  for (const std::string& component : resolved) {
    const registry::ComponentEntry& entry = index.components.find(component)->second;
    if (holds_control_character(entry.version)) {
      return cli::fail(cli::CliError::registry_unavailable(
          "refusing version '" + cli::shown_on_terminal(entry.version) + "' of '" + component +
          "' from the registry: versions must not hold control characters"));
    }
    for (const auto* list : {&entry.depends_on.packages, &entry.styles.packages}) {
      for (const std::string& package : *list) {
        if (!is_plain_package(package)) return cli::fail(unsafe_package(package));
      }
    }
  }
  return check_destinations(index, resolved);
}

}  // namespace commands::add
