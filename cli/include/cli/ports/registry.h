#pragma once
#include <string>
#include <string_view>

#include "cli/io_error.h"

namespace ports {

// Where add gets the index and each component file. Raw bytes only: the port neither parses
// the index nor knows which files a component has.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual cli::IoResult<std::string> index() = 0;
  virtual cli::IoResult<std::string> file(std::string_view component, std::string_view file) = 0;
};

}  // namespace ports

namespace ports {

// The registry carried inside the tool.
class EmbeddedRegistry final : public Registry {
 public:
  cli::IoResult<std::string> index() override;
  cli::IoResult<std::string> file(std::string_view component, std::string_view file) override;
};

}  // namespace ports
