/*
 * Looks up the five built-in design-token documents and parses each into the base, theme or
 * density list of a TokenSources. A missing document or invalid JSON ends the process through the
 * invariant handler, so callers never see a failure value.
 */
#include "emit/documents.h"

#include "morvane/invariant.h"
#include "token_documents.h"

namespace emit {
namespace {

// The bytes point into the embedded file table and are not copied.
std::string_view document(std::string_view file) {
  const token_documents::EmbeddedFile* found = token_documents::find(file);
  if (found == nullptr) morvane::invariant_broken("every design-token document is built in");
  return found->bytes;
}

}  // namespace

BuiltinDocuments builtin_documents() {
  return {document("foundation.json"), document("states.json"), document("color-modes.json"),
          document("semantic.json"), document("density.json")};
}

// base, theme and density order here fixes document order in each part of the stylesheet.
TokenSources builtin_sources() {
  const BuiltinDocuments d = builtin_documents();
  // Pushed one by one: a braced list would copy every parsed tree.
  TokenSources sources;
  sources.base.push_back(parse_builtin(d.foundation));
  sources.base.push_back(parse_builtin(d.states));
  sources.theme.push_back(parse_builtin(d.color_modes));
  sources.theme.push_back(parse_builtin(d.semantic));
  sources.density.push_back(parse_builtin(d.density));
  return sources;
}

json::Value parse_builtin(std::string_view text) {
  auto value = json::parse_value(text);
  if (!value) morvane::invariant_broken("embedded DTCG document is valid JSON");
  // Moves the parsed tree out of the result instead of copying it.
  return std::move(value).value();
}

}  // namespace emit
