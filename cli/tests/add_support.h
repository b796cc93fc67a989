#pragma once
// Registry indexes for the tests of the add command.
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "cli/error.h"
#include "cli/ports/registry.h"
#include "cli/registry_index.h"

namespace add_support {

inline registry::RegistryIndex index_of(std::string_view json) {
  auto index = registry::RegistryIndex::parse(json);
  if (!index) ADD_FAILURE() << index.error().display();
  return index ? *index : registry::RegistryIndex{};
}

inline registry::RegistryIndex builtin_index() {
  ports::EmbeddedRegistry embedded;
  return index_of(*embedded.index());
}

}  // namespace add_support

namespace cli {
// Failed comparisons show the error's kind and message.
inline void PrintTo(const CliError& error, std::ostream* os) {
  *os << "CliError(" << static_cast<int>(error.kind()) << ", \"" << error.display() << "\")";
}
}  // namespace cli
