#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The text as a JSON string, quotation marks included: quotation mark, reverse solidus and
// control characters escaped, everything else as its UTF-8 bytes.
std::string json_string(std::string_view text);

// A JSON array or object of item lines as the tool's files lay them out: the two brackets alone
// ("[]", "{}") without items; else the opening bracket, the items joined with ",\n", and the
// closing bracket on a line of its own, indented by two blanks.
std::string json_block(char open, char close, const std::vector<std::string>& items);

}  // namespace cli
