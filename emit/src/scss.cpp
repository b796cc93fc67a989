/*
 * Appends a blank line, then one SCSS variable per distinct token name across all scopes, in
 * first-seen order, each pointing at the matching --tessaril- custom property.
 */
#include "emit/scss.h"

#include <set>

namespace emit {

void append_scss_vars(std::string& text, const std::vector<Scope>& scopes) {
  text += "\n";
  std::set<std::string, std::less<>> written;
  for (const Scope& scope : scopes) {
    for (const Token& token : scope.tokens) {
      std::string name = token_name(token);
      if (written.contains(name)) continue;
      text += "$tessaril-" + name + ": var(--tessaril-" + name + ");\n";
      written.insert(std::move(name));
    }
  }
}

}  // namespace emit
