#pragma once
#include <string_view>

namespace morvane {

// Ends the process at once with `message` on standard error and exit status 101. Only for
// what the engine itself guarantees, never for anything a caller's colour can get wrong.
[[noreturn]] void invariant_broken(std::string_view message);

}  // namespace morvane
