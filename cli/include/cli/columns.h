#pragma once
#include <string>
#include <vector>

namespace cli {

// Lines of text columns: each column as wide as its largest entry in bytes, each entry but
// the last of a line filled with blanks to that many characters, two blanks between columns,
// a line feed after each line.
std::string format_columns(const std::vector<std::vector<std::string>>& rows);

}  // namespace cli
