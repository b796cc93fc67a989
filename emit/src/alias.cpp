/*
 * Rewrites design-token values of the form "{dotted.path}" into CSS var() references, leaving
 * other values and the token order untouched.
 */
#include "emit/alias.h"

#include <algorithm>

namespace emit {

std::vector<Token> link_aliases(std::vector<Token> tokens) {
  for (Token& token : tokens) {
    std::string& v = token.value;
    // Needs the braces at both ends only; inner braces or spaces are copied as they are.
    if (v.size() < 2 || v.front() != '{' || v.back() != '}') continue;
    std::string name = v.substr(1, v.size() - 2);
    // Every dot becomes a dash: "{color.brand.500}" turns into "var(--tessaril-color-brand-500)".
    std::replace(name.begin(), name.end(), '.', '-');
    v = "var(--tessaril-" + name + ")";
  }
  return tokens;
}

}  // namespace emit
