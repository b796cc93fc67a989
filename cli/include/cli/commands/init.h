#pragma once
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/error.h"
#include "cli/ports/fs.h"
#include "cli/ports/prompt.h"

namespace commands::init {

// The settings of tessaril.json after options, questions and defaults.
struct ResolvedInit {
  std::string brand;
  std::string styles_path;
  std::optional<std::string> components_alias;
  bool styles_enabled = true;
  cli::Format format = cli::Format::Css;
};

// Writes tessaril.json into the current folder; asks only when interactive and not --yes.
cli::Result<void> run(ports::FileSystem& fs, ports::Prompt& prompt, bool interactive,
                      cli::InitOptions options);

// The text of tessaril.json for these settings.
std::string render(const ResolvedInit& settings);

}  // namespace commands::init
