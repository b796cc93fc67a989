/*
 * Reports a broken emitter invariant on standard error and ends the process at once.
 */
#include "invariant.h"

#include <cstdio>
#include <cstdlib>

namespace emit {

void invariant_broken(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // _Exit runs no atexit handlers or static destructors, hence the explicit flush above.
  std::_Exit(101);
}

}  // namespace emit
