#include "morvane/invariant.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace morvane {

void invariant_broken(std::string_view what) {
  std::string line = "tessaril: internal error: ";
  line.append(what);
  line.push_back('\n');
  // One write, then leave without running anything else of the process.
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
  std::_Exit(101);
}

}  // namespace morvane
