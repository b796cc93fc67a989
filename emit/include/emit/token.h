#pragma once
#include <string>
#include <vector>

namespace emit {

// One design token. Neither paths nor names are unique across a token list.
struct Token {
  std::vector<std::string> path;  // never empty; the first segment is the token's group
  std::string value;              // the CSS value, exactly as the writers put it out

  friend bool operator==(const Token&, const Token&) = default;
};

// The path segments joined by "-", nothing escaped: the base of every name the writers make.
std::string token_name(const Token& token);

}  // namespace emit
