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

// Ends the process through invariant_broken with the exception being handled. Call it only
// inside a catch block.
[[noreturn]] void exception_escaped();

// Runs `body` and returns what it returns. Failures are values in this tool, so an exception
// that gets out (a wrong std::get, a std::random_device without a source, an error() of a
// success) is a broken invariant and ends the process as one, not through std::terminate.
template <class F>
auto exceptions_as_invariants(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    exception_escaped();
  }
}

}  // namespace cli
