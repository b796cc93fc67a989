#pragma once
// Reading design-token documents (a subset of the DTCG format) into tokens. Objects are walked
// in the byte order of their keys, which the value tree keeps; every order of the output rests
// on that.
#include <string>
#include <vector>

#include "emit/token.h"
#include "json/value.h"

namespace emit {

// The tokens of one design-token document, depth first; nothing for a document that is no
// object.
std::vector<Token> tokens_from_dtcg(const json::Value& document);

// One mode of a mode document: its name (never part of a token path) and its tokens.
struct ModeTokens {
  std::string mode;
  std::vector<Token> tokens;

  friend bool operator==(const ModeTokens&, const ModeTokens&) = default;
};

// Every top-level key of a mode document is a mode, "$" keys included, in key byte order.
std::vector<ModeTokens> flatten_modes(const json::Value& document);

namespace dtcg {

// Appends the tokens below `object`. `path` is used as a stack and holds on return what it
// held on entry.
void collect(const json::Object& object, std::vector<std::string>& path, std::vector<Token>& out);

}  // namespace dtcg
}  // namespace emit
