/*
 * Lays rows of text cells out as aligned columns, one line per row, with each cell but a row's
 * last padded to its column's widest cell and then followed by a two-blank gap.
 */
#include "cli/columns.h"

#include <algorithm>

namespace cli {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each encoded character
// counts once.
std::size_t char_count(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string format_columns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      out += row[i];
      // A row's last cell gets neither padding nor gap, so no line ends in blanks; rows may differ
      // in length.
      if (i + 1 == row.size()) break;
      // Widths count bytes but the filling counts characters, so non-ASCII cells get more room.
      out.append(widths[i] - std::min(widths[i], char_count(row[i])), ' ');
      out += "  ";
    }
    out += '\n';
  }
  return out;
}

}  // namespace cli
