#pragma once
#include <string_view>

namespace morvane {

// Ends the process at once with exit status 101 and "tessaril: internal error: <what>" on
// standard error. Only for what the engine itself guarantees, never for anything a caller's
// colour can get wrong.
[[noreturn]] void invariant_broken(std::string_view what);

}  // namespace morvane
