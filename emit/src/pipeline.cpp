/*
 * Turns token sources and one brand colour into stylesheet text. token_scopes reads the base DTCG
 * documents into a single :root scope with braced aliases linked, then appends one scope per mode
 * for the theme axis and then the density axis. The CSS, SCSS and Tailwind emitters format those
 * scopes, or the flattened tokens for Tailwind. brand_scopes asks the colour engine for a light
 * and a dark palette of one CSS colour and turns each swatch into a color.brand token under that
 * mode's theme selectors. The three brand emitters share brand_text, so an engine error comes back
 * unchanged in every format.
 */
#include "emit/pipeline.h"

#include "emit/alias.h"
#include "emit/dtcg.h"
#include "emit/mode.h"
#include "emit/scss.h"
#include "emit/tailwind.h"
#include "morvane/api/generate.h"

namespace emit {
namespace {

// Moves every element of `more` onto the end of `to`, keeping their order; `more` is a by-value
// parameter, so its elements can be moved out.
template <class T>
void append(std::vector<T>& to, std::vector<T> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// One theme scope for a mode, with selectors from scope_selectors (light also carries :root) and
// one token color.brand.<label> per swatch, in the palette's swatch order.
Scope brand_scope(std::string_view mode, const morvane::palette::Palette& palette) {
  Scope scope{scope_selectors(ModeAxis::Theme, mode), {}};
  for (const morvane::audit::Swatch& swatch : palette.swatches) {
    scope.tokens.push_back({{"color", "brand", swatch.label.display()}, swatch.hex});
  }
  return scope;
}

// The text of the brand scopes made by `write`, or the colour engine's error.
template <class Write>
morvane::color::Result<std::string> brand_text(std::string_view brand, Write write) {
  auto scopes = brand_scopes(brand);
  if (!scopes) return std::move(scopes).error();
  return write(*scopes);
}

}  // namespace

std::vector<Scope> token_scopes(const TokenSources& sources) {
  std::vector<Token> base;
  for (const json::Value& document : sources.base) append(base, tokens_from_dtcg(document));
  std::vector<Scope> scopes;
  // Only the base tokens are linked here; axis_scopes produces linked values itself, as the mode
  // test shows {a.b} becoming var(--tessaril-a-b).
  scopes.push_back({{":root"}, link_aliases(std::move(base))});
  append(scopes, axis_scopes(ModeAxis::Theme, sources.theme));
  append(scopes, axis_scopes(ModeAxis::Density, sources.density));
  return scopes;
}

std::string emit_tokens_css(const TokenSources& sources) { return emit_css(token_scopes(sources)); }

std::string emit_tokens_scss(const TokenSources& sources) {
  const std::vector<Scope> scopes = token_scopes(sources);
  std::string text = emit_css(scopes);
  append_scss_vars(text, scopes);
  return text;
}

std::string emit_tailwind_tokens(const TokenSources& sources) {
  std::vector<Token> tokens;
  for (const json::Value& document : sources.base) append(tokens, tokens_from_dtcg(document));
  // Theme documents, then density documents, each in the mode order flatten_modes gives; values
  // stay unlinked because emit_tailwind writes only names, and it drops repeated names.
  for (const auto* documents : {&sources.theme, &sources.density}) {
    for (const json::Value& document : *documents) {
      for (ModeTokens& mode : flatten_modes(document)) append(tokens, std::move(mode.tokens));
    }
  }
  return emit_tailwind(tokens);
}

morvane::color::Result<std::vector<Scope>> brand_scopes(std::string_view brand) {
  auto pair = morvane::api::generate_brand_pair(morvane::color::ColorInput::Css{std::string(brand)});
  // An engine error for an unreadable colour is handed back as is, and no scope is built.
  if (!pair) return std::move(pair).error();
  std::vector<Scope> scopes;
  // Light comes first so its scope, which carries :root, precedes dark, as the brand tests expect.
  scopes.push_back(brand_scope("light", pair->light));
  scopes.push_back(brand_scope("dark", pair->dark));
  return scopes;
}

morvane::color::Result<std::string> emit_theme_brand_css(std::string_view brand) {
  return brand_text(brand,
                    [](const std::vector<Scope>& scopes) { return emit_layer("tessaril.theme", scopes); });
}

morvane::color::Result<std::string> emit_theme_brand_scss(std::string_view brand) {
  return brand_text(brand, [](const std::vector<Scope>& scopes) {
    std::string text = emit_layer("tessaril.theme", scopes);
    append_scss_vars(text, scopes);
    return text;
  });
}

morvane::color::Result<std::string> emit_theme_brand_tailwind(std::string_view brand) {
  return brand_text(brand, emit_theme_tailwind);
}

}  // namespace emit
