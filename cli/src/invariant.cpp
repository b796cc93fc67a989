/*
 * Sends broken invariants to morvane's handler. exception_escaped rethrows the exception being
 * handled and reports it the same way.
 */
#include "cli/invariant.h"

#include <exception>
#include <string>

#include "morvane/invariant.h"

namespace cli {

void invariant_broken(std::string_view what) { morvane::invariant_broken(what); }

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
