#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

bool is_valid_utf8(std::string_view bytes);
// The bytes as UTF-8 text, every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// A path as shown to the user: its bytes as lossy UTF-8.
std::string path_text(const std::filesystem::path& path);
// The text with only the ASCII letters A to Z lower-cased; every other byte stays.
std::string ascii_lower(std::string_view text);

}  // namespace cli
