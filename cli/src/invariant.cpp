#include "cli/invariant.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <string>

namespace cli {

void invariant_broken(std::string_view what) {
  std::string line = "tessaril: internal error: ";
  line.append(what);
  line.push_back('\n');
  // One write, then leave without running anything else of the process.
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(101);
}

void exception_escaped() {
  try {
    throw;
  } catch (const std::exception& e) {
    invariant_broken(std::string("uncaught exception: ") + e.what());
  } catch (...) {
    invariant_broken("uncaught exception");
  }
}

}  // namespace cli
