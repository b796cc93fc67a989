#pragma once
#include <string_view>

namespace cli {

// Ends the process at once with exit status 101 and "tessaril: internal error: <what>" on
// standard error. Only for what the tool itself guarantees (its built-in data), never for
// anything the user or the outside world can get wrong.
[[noreturn]] void invariant_broken(std::string_view what);

inline void ensure(bool holds, std::string_view what) {
  if (!holds) invariant_broken(what);
}

}  // namespace cli
