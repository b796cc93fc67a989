#pragma once
#include <string_view>

namespace emit {

// Ends the process at once with `message` on standard error and exit status 101. Only for what
// the emitter's callers guarantee, never for anything in a document.
[[noreturn]] void invariant_broken(std::string_view message);

}  // namespace emit
