/*
 * Writes token scopes as CSS: one cascade layer holding a rule block per scope and a custom
 * property per token, and the full token stylesheet with the layer-order statement in front.
 */
#include "emit/css.h"

namespace emit {
namespace {

// The order of the five cascade layers, on which the component stylesheets rely.
constexpr std::string_view kLayerOrder =
    "@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, tessaril.states;";

}  // namespace

std::string emit_layer(std::string_view layer, const std::vector<Scope>& scopes) {
  std::string out = "@layer ";
  out.append(layer);
  out += " {\n";
  for (const Scope& scope : scopes) {
    out += "  ";
    // Selectors are joined by a comma and a new indented line, so [":root",
    // "[data-theme=\"light\"]"] spans two lines.
    for (std::size_t i = 0; i < scope.selectors.size(); ++i) {
      if (i > 0) out += ",\n  ";
      out += scope.selectors[i];
    }
    out += " {\n";
    for (const Token& token : scope.tokens) {
      // A token with path ["space", "sm"] and value "0.5rem" writes "--tessaril-space-sm:
      // 0.5rem;".
      out += "    --tessaril-" + token_name(token) + ": " + token.value + ";\n";
    }
    out += "  }\n";
  }
  out += "}\n";
  return out;
}

// The order statement must precede the layer so the later layers rank above the tokens.
std::string emit_css(const std::vector<Scope>& scopes) {
  std::string out(kLayerOrder);
  out += "\n\n";
  out += emit_layer("tessaril.tokens", scopes);
  return out;
}

}  // namespace emit
