#pragma once
#include <string_view>

namespace emit {

// Ends the process at once with exit status 101 and "tessaril: internal error: <what>" on
// standard error. Only for what the emitter's callers guarantee, never for anything in a
// document.
[[noreturn]] void invariant_broken(std::string_view what);

}  // namespace emit
