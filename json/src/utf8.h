#pragma once
// UTF-8 as the reader needs it: strict validation, encoding, decoding of valid text.
#include <cstddef>
#include <string>
#include <string_view>

namespace json {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut off.
bool is_valid_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t code_point);
// The code point starting at s[i] of valid UTF-8; advances i past it.
char32_t next_code_point(std::string_view s, std::size_t& i);

}  // namespace json
