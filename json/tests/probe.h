#pragma once
// Reads one document as a kind of the reference tables ("value", "as u32", ...) and returns
// "OK <dump>" or "ERR <message with position>".
#include <string>
#include <string_view>

namespace json::testing {

std::string probe(std::string_view kind, std::string_view input);

}  // namespace json::testing
