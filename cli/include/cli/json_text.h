#pragma once
#include <string>
#include <string_view>

namespace cli {

// Appends text as the content of a JSON string (without the quotation marks): quotation mark,
// reverse solidus and control characters escaped, everything else as its UTF-8 bytes.
void append_json_string_content(std::string& out, std::string_view text);

// The text as a whole JSON string, quotation marks included.
std::string json_string(std::string_view text);

}  // namespace cli
