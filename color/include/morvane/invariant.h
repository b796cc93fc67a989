#pragma once
#include <string_view>

namespace morvane {

// Ends the process at once with exit status 101 and "tessaril: internal error: <what>" on
// standard error: the one way out for a broken invariant, whichever library of the tool notices
// it (the emitter and the command-line tool end through it too). Only for what the code itself
// guarantees, never for anything a caller's input can get wrong.
[[noreturn]] void invariant_broken(std::string_view what);

}  // namespace morvane
