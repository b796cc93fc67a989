/*
 * Builds the CSS scopes of one mode axis (theme or density): it merges each mode's tokens across
 * documents, links their aliases and gives each mode an attribute selector, with :root added for
 * the axis's default mode. Map order makes the output stable regardless of key order in the
 * documents.
 */
#include "emit/mode.h"

#include <iterator>
#include <map>

#include "emit/alias.h"
#include "emit/dtcg.h"

namespace emit {
namespace {

struct AxisInfo {
  std::string_view attribute;
  std::string_view default_mode;
};

// Unreached for the two listed axes; it falls back to the theme values.
constexpr AxisInfo info(ModeAxis axis) {
  switch (axis) {
    case ModeAxis::Theme: return {"data-theme", "light"};
    case ModeAxis::Density: return {"data-density", "comfortable"};
  }
  return {"data-theme", "light"};
}

}  // namespace

std::string_view axis_attribute(ModeAxis axis) { return info(axis).attribute; }

std::string_view default_mode(ModeAxis axis) { return info(axis).default_mode; }

std::vector<std::string> scope_selectors(ModeAxis axis, std::string_view mode) {
  std::string attribute = "[";
  attribute.append(axis_attribute(axis));
  attribute += "=\"";
  attribute.append(mode);
  attribute += "\"]";
  // Theme "light" gives {":root", "[data-theme=\"light\"]"}; theme "dark" gives only
  // "[data-theme=\"dark\"]".
  if (mode == default_mode(axis)) return {":root", std::move(attribute)};
  return {std::move(attribute)};
}

std::vector<Scope> axis_scopes(ModeAxis axis, const std::vector<json::Value>& documents) {
  // Keyed by mode name, so the other modes come out in byte order of their names.
  std::map<std::string, std::vector<Token>, std::less<>> modes;
  for (const json::Value& document : documents) {
    for (ModeTokens& found : flatten_modes(document)) {
      // operator[] creates the mode's list on first sight; later documents append after earlier
      // ones.
      std::vector<Token>& tokens = modes[found.mode];
      tokens.insert(tokens.end(), std::make_move_iterator(found.tokens.begin()),
                    std::make_move_iterator(found.tokens.end()));
    }
  }

  std::vector<Scope> scopes;
  auto add = [&](const std::string& mode, std::vector<Token>& tokens) {
    scopes.push_back({scope_selectors(axis, mode), link_aliases(std::move(tokens))});
  };
  // With no default mode in any document, no scope carries :root and all modes follow in byte
  // order.
  const auto first = modes.find(default_mode(axis));
  if (first != modes.end()) add(first->first, first->second);
  for (auto it = modes.begin(); it != modes.end(); ++it) {
    // Skips the default mode so it is not added twice.
    if (it != first) add(it->first, it->second);
  }
  return scopes;
}

}  // namespace emit
