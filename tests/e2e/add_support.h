#pragma once
// What the tests of `tessaril add` share: the built-in button's files and the runs of add.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "harness.h"

namespace e2e {

// The bytes of a file of a built-in component, as the registry in the source tree holds it.
std::string built_in_file(const std::string& component, const std::string& file);

struct CopiedFile {
  std::string dest;  // with the default configuration
  std::string component;
  std::string file;  // in the registry
};

// The built-in button's files, in the order add copies them.
extern const std::vector<CopiedFile> kButtonFiles;

// A registry in `root` of the site that serves the button: the built-in index and the button's
// files, with `stylesheet` as its styles.css if given. Returns the registry's folder.
std::string button_registry(const fakes::TempDir& site, const std::string& root,
                            const std::optional<std::string>& stylesheet = std::nullopt);

// `tessaril add <args>` in the folder (empty: the test's own) with the environment.
Invocation add(std::vector<std::string> args, std::filesystem::path dir = {},
               std::vector<std::string> env = base_environment());

// The run with standard input and error on the terminal, where `input` is typed.
Invocation on_terminal(Invocation invocation, std::string input);

}  // namespace e2e
