#pragma once
// The emitter's entries: the token stylesheet from design-token documents, and the brand theme
// from one colour. Pure: no input or output; each returns the whole stylesheet text.
#include <string>
#include <string_view>
#include <vector>

#include "emit/css.h"
#include "json/value.h"
#include "morvane/color/error.h"

namespace emit {

// The documents of one token stylesheet, owned by the caller.
struct TokenSources {
  std::vector<json::Value> base;     // plain documents, all in the :root scope
  std::vector<json::Value> theme;    // mode documents of ModeAxis::Theme
  std::vector<json::Value> density;  // mode documents of ModeAxis::Density
};

// The :root scope first (also when empty), then the theme scopes, then the density scopes.
std::vector<Scope> token_scopes(const TokenSources& sources);

std::string emit_tokens_css(const TokenSources& sources);
// The css text followed by the SCSS variables.
std::string emit_tokens_scss(const TokenSources& sources);
// Unmerged and unlinked: base tokens, then each theme and each density document's modes in
// byte order, each name once.
std::string emit_tailwind_tokens(const TokenSources& sources);

// The light (with :root) and the dark scope of the brand steps color.brand.<label>. The
// colour engine's error comes back unchanged for a brand text it cannot read.
morvane::color::Result<std::vector<Scope>> brand_scopes(std::string_view brand);

// The brand theme fills the tessaril.theme layer and declares no layer order.
morvane::color::Result<std::string> emit_theme_brand_css(std::string_view brand);
morvane::color::Result<std::string> emit_theme_brand_scss(std::string_view brand);
morvane::color::Result<std::string> emit_theme_brand_tailwind(std::string_view brand);

}  // namespace emit
