#pragma once
#include <vector>

#include "emit/token.h"

namespace emit {

// Values written as "{dotted.path}" become "var(--tessaril-dotted-path)". The referenced token
// is not looked up; everything else passes unchanged, in the same order.
std::vector<Token> link_aliases(std::vector<Token> tokens);

}  // namespace emit
