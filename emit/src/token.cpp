/*
 * Joins path segments with hyphens: {"a","x"} gives a-x, and an empty path gives an empty name.
 */
#include "emit/token.h"

namespace emit {

std::string token_name(const Token& token) {
  std::string name;
  for (std::size_t i = 0; i < token.path.size(); ++i) {
    if (i > 0) name.push_back('-');
    name += token.path[i];
  }
  return name;
}

}  // namespace emit
