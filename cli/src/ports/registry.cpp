#include "cli/ports/registry.h"

namespace ports {

// Placeholder until the built-in registry data is embedded.
cli::IoResult<std::string> EmbeddedRegistry::index() { return cli::fail(cli::IoError::other("no built-in registry yet")); }
cli::IoResult<std::string> EmbeddedRegistry::file(std::string_view, std::string_view) {
  return cli::fail(cli::IoError::other("no built-in registry yet"));
}

}  // namespace ports
