#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "emit/token.h"

namespace emit {

// One rule block of the output.
struct Scope {
  std::vector<std::string> selectors;
  std::vector<Token> tokens;

  friend bool operator==(const Scope&, const Scope&) = default;
};

// One cascade layer holding a rule block per scope, a custom property per token, in order:
// nothing is sorted, merged or escaped.
std::string emit_layer(std::string_view layer, const std::vector<Scope>& scopes);

// The layer-order statement, a blank line, then the tessaril.tokens layer.
std::string emit_css(const std::vector<Scope>& scopes);

}  // namespace emit
