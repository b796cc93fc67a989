/*
 * Detects a stylesheet already holding both marker strings, and prepends kSnippet, with a blank
 * line before any non-empty stylesheet.
 */
#include "cli/wiring.h"

namespace wiring {

bool contains_wiring(std::string_view stylesheet) {
  return stylesheet.find("@custom-variant dark") != std::string_view::npos &&
         stylesheet.find("tessaril") != std::string_view::npos;
}

std::string patch(std::string_view stylesheet) {
  std::string out(kSnippet);
  out += stylesheet.empty() ? "\n" : "\n\n";
  out += stylesheet;
  return out;
}

}  // namespace wiring
