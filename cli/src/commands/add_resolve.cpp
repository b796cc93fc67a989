#include <set>

#include "cli/commands/add.h"

namespace commands::add {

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
          "component '" + name + "' is not in the registry; run 'tessaril list' to see what's available"));
    }
    // A name seen before is not expanded again, so repeats and cycles end.
    if (!seen.insert(name).second) continue;
    const auto& deps = entry->second.depends_on.components;
    work.insert(work.end(), deps.begin(), deps.end());
  }
  return Resolved(seen.begin(), seen.end());
}

}  // namespace commands::add
