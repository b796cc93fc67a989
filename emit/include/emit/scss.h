#pragma once
#include <string>
#include <vector>

#include "emit/css.h"

namespace emit {

// Appends a blank line and one $tessaril- variable per token name, at its first place in
// scope order, each set to the matching custom property.
void append_scss_vars(std::string& text, const std::vector<Scope>& scopes);

}  // namespace emit
