#pragma once
#include <string>
#include <string_view>

namespace cli {

// The text as a JSON string, quotation marks included: quotation mark, reverse solidus and
// control characters escaped, everything else as its UTF-8 bytes.
std::string json_string(std::string_view text);

}  // namespace cli
