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

// Whether the text holds a C0 control, DEL or a C1 control (U+0080 to U+009F, in UTF-8).
bool holds_control_character(std::string_view text);
// Text as a terminal must show it: unchanged when it holds no control character, else escaped
// whole as the JSON reader's messages show a string (\n, \u{1b}, a reverse solidus doubled), so
// that it stays on one line and nothing in it acts on the terminal.
std::string shown_on_terminal(std::string_view text);

}  // namespace cli
