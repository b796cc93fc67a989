#pragma once
#include <string>
#include <vector>

#include "emit/css.h"

namespace emit {

// One @theme inline block pointing a Tailwind theme variable at the custom property of each token
// name, at its first place. Ends the process on a token with an empty path.
std::string emit_tailwind(const std::vector<Token>& tokens);

// The tessaril.theme layer, a blank line, then the @theme inline block of all the scopes' tokens.
std::string emit_theme_tailwind(const std::vector<Scope>& scopes);

}  // namespace emit
