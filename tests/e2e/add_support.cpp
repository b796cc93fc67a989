/*
 * Builds what the add tests share: paths into the source tree's built-in registry, a copy of the
 * button's registry written under a folder of a site, and Invocation values for runs of add.
 * button_registry writes the registry index and then each entry of kButtonFiles under
 * root/components/button, so the served layout always follows that list.
 */
#include "add_support.h"

namespace e2e {

std::string built_in_file(const std::string& component, const std::string& file) {
  return source_file("registry/components/" + component + "/" + file);
}

// Each entry pairs a destination in the project with a file name under the button's registry
// folder, listed in the order add copies them.
const std::vector<CopiedFile> kButtonFiles = {
    {"src/styles/tessaril/button/styles.css", "button", "styles.css"},
    {"components/button.recipe.ts", "button", "button.recipe.ts"},
    {"components/button.tsx", "button", "button.tsx"},
    {"components/button.contract.json", "button", "contract.json"},
};

std::string button_registry(const fakes::TempDir& site, const std::string& root,
                            const std::optional<std::string>& stylesheet) {
  site.write(root + "/registry.json", source_file("registry/registry.json"));
  for (const CopiedFile& f : kButtonFiles) {
    // Only the file named styles.css takes the given stylesheet; every other file keeps the source
    // tree's bytes.
    site.write(root + "/components/button/" + f.file,
               stylesheet && f.file == "styles.css" ? *stylesheet : built_in_file("button", f.file));
  }
  return (site / root).string();
}

Invocation add(std::vector<std::string> args, std::filesystem::path dir, std::vector<std::string> env) {
  Invocation invocation;
  invocation.args = {"add"};
  // The subcommand goes first, and the caller's arguments follow it in their given order.
  invocation.args.insert(invocation.args.end(), args.begin(), args.end());
  invocation.dir = std::move(dir);
  invocation.env = std::move(env);
  return invocation;
}

Invocation on_terminal(Invocation invocation, std::string input) {
  invocation.input = std::move(input);
  invocation.in = Stream::Terminal;
  invocation.err = Stream::Terminal;
  return invocation;
}

}  // namespace e2e
