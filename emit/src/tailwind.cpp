#include "emit/tailwind.h"

#include <array>
#include <set>
#include <utility>

#include "emit/css.h"
#include "morvane/invariant.h"

namespace emit {
namespace {

// Token groups whose Tailwind theme namespace has another name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kNamespaces = {{
    {"space", "spacing"},
    {"radii", "radius"},
    {"font-size", "text"},
    {"line-height", "leading"},
    {"letter-spacing", "tracking"},
}};

// The token's name with its group, the first segment and the only one ever renamed, in
// Tailwind's namespace.
std::string tailwind_name(const Token& token, const std::string& name) {
  if (token.path.empty()) morvane::invariant_broken("token path is never empty");
  for (const auto& [group, renamed] : kNamespaces) {
    if (token.path.front() == group) return std::string(renamed) + name.substr(group.size());
  }
  return name;
}

}  // namespace

// "inline" makes each utility read the --tessaril- property where the element sits, so a
// nested data-theme or data-density area gets its own values; a plain @theme block would
// resolve the property once on :root.
std::string emit_tailwind(const std::vector<Token>& tokens) {
  std::string out = "@theme inline {\n";
  std::set<std::string, std::less<>> written;
  for (const Token& token : tokens) {
    std::string name = token_name(token);
    if (written.contains(name)) continue;
    out += "  --" + tailwind_name(token, name) + ": var(--tessaril-" + name + ");\n";
    written.insert(std::move(name));
  }
  out += "}\n";
  return out;
}

std::string emit_theme_tailwind(const std::vector<Scope>& scopes) {
  std::vector<Token> tokens;
  for (const Scope& scope : scopes) tokens.insert(tokens.end(), scope.tokens.begin(), scope.tokens.end());
  return emit_layer("tessaril.theme", scopes) + "\n" + emit_tailwind(tokens);
}

}  // namespace emit
