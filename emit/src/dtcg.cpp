/*
 * Walks design-token documents depth first and turns every object holding "$value" into a token
 * whose path is the chain of keys above it. Plain documents give one token list; mode documents
 * give one list per top-level key. String values are kept as written, numbers go through
 * format_number keyed on the path's first segment.
 */
#include "emit/dtcg.h"

#include "emit/value.h"

namespace emit {
namespace dtcg {

void collect(const json::Object& object, std::vector<std::string>& path, std::vector<Token>& out) {
  for (const json::Member& member : object) {
    // Keys starting with '$' are metadata and are skipped at every depth; members that are no
    // object are skipped too.
    if (!member.key.empty() && member.key.front() == '$') continue;
    const json::Object* child = member.value.if_object();
    if (child == nullptr) continue;
    path.push_back(member.key);
    // For {"space": {"sm": {"$value": 8}}} the path is ["space", "sm"] and the number is formatted
    // for group "space".
    if (const json::Value* value = member.value.find("$value")) {
      // A token: whatever else its object holds is never read.
      if (const std::string* text = value->if_string()) {
        out.push_back({path, *text});
      } else if (const std::optional<double> number = value->as_double()) {
        // A $value that is neither string nor number, such as a boolean, gives no token.
        out.push_back({path, format_number(path.front(), *number)});
      }
    } else {
      collect(*child, path, out);
    }
    // Popping after each member restores the path the caller passed in.
    path.pop_back();
  }
}

}  // namespace dtcg

std::vector<Token> tokens_from_dtcg(const json::Value& document) {
  std::vector<Token> tokens;
  if (const json::Object* object = document.if_object()) {
    std::vector<std::string> path;
    dtcg::collect(*object, path, tokens);
  }
  return tokens;
}

std::vector<ModeTokens> flatten_modes(const json::Value& document) {
  std::vector<ModeTokens> modes;
  if (const json::Object* object = document.if_object()) {
    // Members whose value is no object still become a mode, with no tokens.
    for (const json::Member& member : *object) modes.push_back({member.key, tokens_from_dtcg(member.value)});
  }
  return modes;
}

}  // namespace emit
