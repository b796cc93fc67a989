/*
 * Renders what an add run resolved: a text report of components with their versions and the
 * packages to ensure, its JSON counterpart, and the dry run's per-file plan as columns.
 */
#include "cli/columns.h"
#include "cli/commands/add.h"
#include "cli/json_text.h"

namespace commands::add {
namespace {

// Rows indented by two blanks: an empty first column adds only the gap between columns.
std::string indented_rows(std::vector<std::vector<std::string>> rows) {
  // The empty first column has width 0, so format_columns emits it as nothing but the two-blank
  // gap.
  for (auto& row : rows) row.insert(row.begin(), std::string());
  return cli::format_columns(rows);
}

}  // namespace

std::string render(const registry::RegistryIndex& index, const Resolved& resolved,
                   const std::vector<std::string>& packages) {
  // One component reads "Resolved 1 component to add:"; any other count, zero included, takes the
  // plural.
  std::string out = "Resolved " + std::to_string(resolved.size()) + " component" +
                    (resolved.size() == 1 ? "" : "s") + " to add:\n";
  std::vector<std::vector<std::string>> rows;
  for (const std::string& name : resolved)
    rows.push_back({name, index.components.find(name)->second.version});
  out += indented_rows(std::move(rows));

  // The packages section is left out entirely when nothing needs installing.
  if (!packages.empty()) {
    out += "\nPackages to ensure:\n";
    for (const std::string& package : packages) out += "  " + package + "\n";
  }
  return out;
}

std::string json_array(const std::vector<std::string>& items) { return cli::json_block('[', ']', items); }

std::string render_json(const registry::RegistryIndex& index, const Resolved& resolved,
                        const std::vector<std::string>& packages, const std::optional<Plan>& plan) {
  std::vector<std::string> components;
  for (const std::string& name : resolved) {
    // Each item carries its own four-blank indent, and every value passes through json_string.
    components.push_back("    { \"name\": " + cli::json_string(name) + ", \"version\": " +
                         cli::json_string(index.components.find(name)->second.version) + " }");
  }
  std::vector<std::string> package_items;
  for (const std::string& package : packages) package_items.push_back("    " + cli::json_string(package));

  std::string out =
      "{\n  \"components\": " + json_array(components) + ",\n  \"packages\": " + json_array(package_items);
  // The files key appears only when a plan was made, which happens only on dry runs; components
  // and packages are always written.
  if (plan) {
    std::vector<std::string> files;
    for (const PlanEntry& entry : *plan) {
      files.push_back("    { \"path\": " + cli::json_string(entry.path) +
                      ", \"status\": " + cli::json_string(entry.status) + " }");
    }
    out += ",\n  \"files\": " + json_array(files);
  }
  out += "\n}\n";
  return out;
}

std::string render_refresh_plan(const Plan& plan) {
  std::vector<std::vector<std::string>> rows;
  for (const PlanEntry& entry : plan) rows.push_back({entry.path, std::string(entry.status)});
  return "\nRefresh plan:\n" + indented_rows(std::move(rows));
}

}  // namespace commands::add
